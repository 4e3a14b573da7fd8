; The Windows installer (scripts/build-windows.sh makes it beside the zip, with
; Debian's NSIS): installs for the user alone, so no administrator prompt; the game
; goes into %LOCALAPPDATA%\Programs\TicTacToe, a Start menu shortcut starts it in the
; user's Documents (the credits file goes where the game starts), and Apps & features
; lists it with its uninstaller. The uninstaller removes what was installed and
; nothing else: the settings in %APPDATA%\TicTacToe and the credits files stay.
;
; makensis is given: VERSION (x.y.z), ICON (the program's icon), FILES and REMOVE (the
; lists of File and Delete lines, written by the build in one order), SIZE_KB (what
; they take) and OUTFILE.
Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The files' own dates are not kept: an installer made twice is the same byte for byte.
SetDateSave off
RequestExecutionLevel user
ManifestDPIAware true

!define NAME "Tic Tac Toe"
!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TicTacToe"

Name "${NAME}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\TicTacToe"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
Icon "${ICON}"
UninstallIcon "${ICON}"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 "ProductName" "${NAME}"
VIAddVersionKey /LANG=1033 "FileDescription" "${NAME} setup"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "The Tic Tac Toe port's developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Install"
    SetShellVarContext current
    !include "${FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The shortcut's working folder is the folder SetOutPath names last.
    SetOutPath "$DOCUMENTS"
    CreateShortCut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\tictactoe.exe" "" "$INSTDIR\tictactoe.exe" 0
    SetOutPath "$INSTDIR"

    WriteRegStr HKCU "${KEY}" "DisplayName" "${NAME}"
    WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${KEY}" "Publisher" "The Tic Tac Toe port's developers"
    WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\tictactoe.exe,0"
    WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
    WriteRegDWORD HKCU "${KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
    SetShellVarContext current
    Delete "$SMPROGRAMS\${NAME}.lnk"
    !include "${REMOVE}"
    Delete "$INSTDIR\uninstall.exe"
    ; Only folders left empty go: anything the user put there stays.
    RMDir "$INSTDIR\fonts"
    RMDir "$INSTDIR"
    DeleteRegKey HKCU "${KEY}"
SectionEnd
