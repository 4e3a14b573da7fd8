#include "replay/clashes.h"

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/dos/paths.h"
#include "platform/program.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

// A file named as a picture of the folder that --shots fills (NNN.png, final.png,
// at-MS.png, NNNNNN.png): any .png there may be one.
bool among_the_pictures(const fs::path& file, const std::optional<fs::path>& shots)
{
    return shots && file.extension() == ".png" && dos::same_file(fs::absolute(file).parent_path(), *shots);
}

void refuse(const std::string& option, const fs::path& file, const std::string& because)
{
    throw std::invalid_argument(option + " " + file.string() + " " + because);
}

// The input or output `file` of `option` against what the program writes and the
// pictures.
void refuse_program_files_and_pictures(const std::string& option, const fs::path& file, const Options& options)
{
    if (options.root) {
        for (const char* written : platform::kProgramFiles)
            if (dos::writes_onto(written, file))
                refuse(option, file, std::string("is where the program writes ") + written);
    }
    if (among_the_pictures(file, options.shots))
        refuse(option, file, "is in the --shots folder, where the pictures go");
}

}  // namespace

void refuse_clashes(const Options& options)
{
    if (options.keys_file)
        refuse_program_files_and_pictures("--keys-file", *options.keys_file, options);
    if (options.animation) {
        if (options.keys_file && dos::same_file(*options.animation, *options.keys_file))
            refuse("--animate", *options.animation, "is the file --keys-file reads");
        refuse_program_files_and_pictures("--animate", *options.animation, options);
    }
    if (options.video) {
        if (options.keys_file && dos::same_file(*options.video, *options.keys_file))
            refuse("--video", *options.video, "is the file --keys-file reads");
        if (options.animation && dos::same_file(*options.video, *options.animation))
            refuse("--video", *options.video, "is the file --animate writes");
        refuse_program_files_and_pictures("--video", *options.video, options);
    }
}

}  // namespace replay
