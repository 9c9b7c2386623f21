// panelctl's front door. "panelctl convert IN OUT" of a BMP runs here,
// without Qt: a conversion then costs what reading and writing the files cost, while
// loading Qt's libraries alone takes longer than that. Every other command
// is run by panelctl-commands in this process (exec), so arguments, streams
// and the exit code pass through unchanged. Installed, panelctl-commands is
// in a folder of its own (build::kCommandsDir from this program's folder);
// in the build tree it is beside this program.
#include "BuildConfig.h"
#include "cli/PictureConvert.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

std::string folderOfThisProgram(const char* argv0)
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
    if (argc >= 2 && std::strcmp(argv[1], "convert") == 0 && cli::isPlainConvert(argc - 1, argv + 1))
        return cli::runPictureConvert(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("panelctl %s\n", build::kVersion);
        return 0;
    }
    const std::string folder = folderOfThisProgram(argv[0]);
    const std::string places[] = {folder + "/" + build::kCommandsDir + "/panelctl-commands",
                                  folder + "/panelctl-commands"};
    // The reason worth telling: a helper that is there but cannot run,
    // rather than one that is missing from the other place.
    const std::string* failed = nullptr;
    int error = 0;
    for (const std::string& commands : places) {
        ::execv(commands.c_str(), argv);
        if (!failed || (error == ENOENT && errno != ENOENT)) {
            failed = &commands;
            error = errno;
        }
    }
    if (error == ENOENT)
        std::fprintf(stderr, "panelctl: panelctl-commands is neither in %s nor in %s\n",
                     (folder + "/" + build::kCommandsDir).c_str(), folder.c_str());
    else
        std::fprintf(stderr, "panelctl: cannot run %s: %s\n", failed->c_str(), std::strerror(error));
    return 127;
}
