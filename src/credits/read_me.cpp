#include "credits/read_me.h"

#include <string>

#include "platform/console.h"
#include "platform/dos/io.h"
#include "platform/dos/paths.h"
#include "platform/dos/stdio.h"

// A credits file that could not be written, or a copy that went wrong, must not pass
// for a finished run: say which file (the DOS name and where it really is) and why on
// one line, and end with exit code 2.
[[noreturn]] static void CreditsFailed(const char* what, const char* file)
{
    const std::string real = dos::to_host_path(file).string();
    dos::FILE* err = dos::stderr_stream();
    dos::fputs("TicTacToe: cannot ", err);
    dos::fputs(what, err);
    dos::fputs(" ", err);
    dos::fputs(file, err);
    if (!real.empty()) {
        dos::fputs(" (", err);
        dos::fputs(real.c_str(), err);
        dos::fputs(")", err);
    }
    dos::fputs(": ", err);
    dos::fputs(dos::last_error(), err);
    dos::fputs("\n", err);
    dos::exit(2);
}

// Writes the credits file on drive E: by sending standard output there, then copies it
// character by character onto the desktop. Runs after graphics mode has been left.
void ReadMe()
{
    int c;
    dos::FILE* fp;
    dos::FILE* fp1;

    if (dos::freopen("e:\\TicTacToe.txt", "w+", dos::stdout_stream()) == nullptr)
        CreditsFailed("write", "e:\\TicTacToe.txt");
    dos::printf("Tic Tac Toe, a game by Tarviq Morrowfen");
    dos::printf("\nTarviq Morrowfen (Computer Science)");
    dos::printf("\nID: QIT-2003-0417");
    dos::printf("\nQuillmere Institute of Technology.");
    dos::printf("\n\nEmail # tarviq@example.com");
    dos::printf("\n\nEmail # t.morrowfen@example.org");
    dos::printf("\n        tarviq.games@example.net\n");
    dos::printf("\nWebsite # http://www.example.com/tarviq");
    dos::printf("\n          http://tarviq.example.org");
    dos::printf("\n\nMobile: 555-0142");
    dos::printf("\nPhone : 555-0187");
    dos::printf("\nKeep Friendship with me.");
    dos::printf("\nDate:14 March 2004");
    dos::printf("\nTHANK YOU");
    // Closing is what writes the texts out, so this is where a full disk shows.
    if (dos::fclose(dos::stdout_stream()) != 0)
        CreditsFailed("write", "e:\\TicTacToe.txt");

    // Open the file to copy first: if it cannot be read, a copy left on the desktop
    // by an earlier run must not be emptied for nothing.
    fp = dos::fopen("e:\\TicTacToe.txt", "r");
    if (fp == nullptr)
        CreditsFailed("read", "e:\\TicTacToe.txt");
    fp1 = dos::fopen("c:\\windows\\desktop\\TicTacToe.txt", "w");
    if (fp1 == nullptr) {
        // No desktop folder on this machine: there is simply nowhere to put a copy.
        if (dos::access("c:\\windows\\desktop", 0) != 0) {
            dos::fclose(fp);
            return;
        }
        CreditsFailed("write", "c:\\windows\\desktop\\TicTacToe.txt");
    }

    c = dos::getc(fp);
    while (c != dos::EOF_) {
        if (dos::putc(c, fp1) == dos::EOF_)
            CreditsFailed("write", "c:\\windows\\desktop\\TicTacToe.txt");
        c = dos::getc(fp);
    }
    if (dos::ferror(fp))
        CreditsFailed("read", "e:\\TicTacToe.txt");
    dos::fclose(fp);
    if (dos::fclose(fp1) != 0)
        CreditsFailed("write", "c:\\windows\\desktop\\TicTacToe.txt");
}
