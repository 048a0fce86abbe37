// invite-tool export-mod OUT.mod: the built-in module bytes, unchanged, for
// opening in a tracker.
#include "music/song.h"
#include "tools/invite-tool/command.h"
#include "tools/invite-tool/command_line.h"
#include "tools/invite-tool/song_output.h"

namespace {

// Declared ahead because ExportModCommand names it before its body.
int runExportMod(std::span<const std::string_view> args);

const Command ExportModCommand{"export-mod", "export-mod OUT.mod",
                               "write the built-in module file unchanged (opens in any ProTracker-compatible "
                               "tracker; OUT '-' = stdout)",
                               runExportMod};

// A namespace-scope object, so it is constructed before main runs.
const CommandRegistration registration(ExportModCommand);

int runExportMod(std::span<const std::string_view> args) {
    std::string error;
    const auto parsed = parseArguments(args, {}, error);
    if (!parsed) return usageError(ExportModCommand, error);
    // Exactly one positional argument, the output path, is accepted.
    if (error = positionalError(*parsed, {"OUT.mod"}); !error.empty()) return usageError(ExportModCommand, error);
    const MusicResult<std::span<const std::uint8_t>> module = builtinModule();
    if (!module) return fail(module.error().message);
    const std::string output(parsed->positional[0]);
    // Writes the built-in bytes unchanged; per the help text, '-' sends them to stdout.
    if (Status s = writeBinaryFile(output, module.value()); !s) return fail(s.error().text);
    return 0;
}

}  // namespace
