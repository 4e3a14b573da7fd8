#pragma once

// The DOS C library's file-access check, for the few places that need to know whether
// a file or folder is there before deciding what a failed fopen means.
//
// No C library header is included here, so its macros cannot rename this call.

namespace dos {

// 0 when the DOS path names an existing file or folder (mode 0, the only mode used),
// else -1. Leaves last_error() as it was.
int access(const char* path, int mode);

}  // namespace dos
