// "panelctl convert IN.bmp OUT.bin": a BMP file to the picture data the
// module stores. Plain C++ without Qt, so that panelctl's front door can run
// it without loading Qt (see front/main.cpp).
#pragma once

namespace cli {

// argv[0] is the command's name ("convert"). Returns the exit code: 0 done,
// 1 unreadable, unsupported or malformed input (or no regular file),
// unwritable output or an output that is the input, 2 bad arguments.
int runPictureConvert(int argc, char** argv);

}  // namespace cli
