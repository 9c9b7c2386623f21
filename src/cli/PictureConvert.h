// "panelctl convert IN.bmp OUT.bin": a BMP file to the picture data the
// module stores. Plain C++ without Qt, so that panelctl's front door can run
// it without loading Qt (see front/main.cpp).
#pragma once

#include <cstdio>
#include <functional>
#include <string>

namespace cli {

// True for "convert IN OUT" with no option, whose input is no image of a
// kind other than BMP by its first bytes: runPictureConvert's own work. Every
// other convert (options, PNG, JPEG, ...) is panelctl-commands' (Qt's readers).
bool isPlainConvert(int argc, char** argv);

// The input and output rules of every file (core/FileRules.h: a regular
// input file, an output that is not the input, written beside itself and
// renamed into place) around another conversion: `convert` reads the open input and gives
// the bytes to write, or false and why. Returns the exit code (0, or 1 with
// the message printed as "panelctl convert: FILE: why").
using ConvertFn = std::function<bool(FILE* in, std::string* bytes, std::string* why)>;
int convertThrough(const char* inPath, const char* outPath, const ConvertFn& convert);

// A plain convert (isPlainConvert) of the BMP file `inPath`. Returns the exit
// code: 0 done, 1 unreadable, unsupported or malformed input (or no regular
// file), unwritable output or an output that is the input.
int runPictureConvert(const char* inPath, const char* outPath);

}  // namespace cli
