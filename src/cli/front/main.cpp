// panelctl's front door. "panelctl convert" runs here, without Qt: a
// conversion then costs what reading and writing the files cost, while
// loading Qt's libraries alone takes longer than that. Every other command
// is run by panelctl-commands, the program beside this one, in this process
// (exec), so arguments, streams and the exit code pass through unchanged.
#include "cli/PictureConvert.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string FolderOfThisProgram(const char* argv0)
{
    char self[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path = n > 0 ? std::string(self, size_t(n)) : std::string(argv0 ? argv0 : "");
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0)
        return cli::RunPictureConvert(argc - 1, argv + 1);
    const std::string commands = FolderOfThisProgram(argv[0]) + "/panelctl-commands";
    ::execv(commands.c_str(), argv);
    std::fprintf(stderr, "panelctl: cannot run %s: %s\n", commands.c_str(), std::strerror(errno));
    return 127;
}
