#include "commandline/text_filter.h"

#include "commandline/output.h"

#include "engine/cut_up.h"
#include "engine/memory_edit_buffer.h"
#include "engine/random_picks.h"
#include "preferences/preferences_file.h"
#include "textfiles/document_format.h"
#include "textfiles/text_codec.h"
#include "textfiles/text_file.h"

#include <memory>

namespace glossmill {
namespace {

constexpr std::string_view kStandardInputName = "standard input";

// Standard input is already open, and may be a pipe or a terminal that has no
// size to go by; it is held to the same bound as a document file. The text goes
// straight into the buffer as it is decoded.
FileResult readInput(const std::string& input, int inputFd, MemoryEditBuffer& text)
{
    const auto append = [&text](std::u32string_view piece) { text.append(piece); };
    if (input == "-")
        return readDocument(inputFd, kStandardInputName, append);
    return readDocument(input, append);
}

// Encodes the text a piece at a time into the output; 0 or the failed write's errno.
int writeText(int fd, const MemoryEditBuffer& text)
{
    int error = 0;
    encodeUtf8(text.pieces(), [fd, &error](std::string_view piece) {
        error = writeAll(fd, piece);
        return error == 0;
    });
    return error;
}

std::unique_ptr<UniformSource> generatorFor(const FilterOptions& options)
{
    return options.seed ? makeSeededSource(*options.seed) : makeClockMixedSource();
}

} // namespace

FilterSettings filterSettings(const FilterOptions& options, const std::string& preferencesPath)
{
    FilterSettings settings {options.mode, kStartWordCount, 0};
    if (options.mode == CutUpMode::Mash) {
        const PreferenceValues values
            = readPreferencesFile(preferencesPath).values.value_or(PreferenceValues {});
        settings.count = values.mashCount;
        settings.ratio = options.ratio.value_or(values.mashRatio);
    }
    settings.count = options.count.value_or(settings.count);
    return settings;
}

std::u32string_view cutUpInPlace(
    MemoryEditBuffer& text, const FilterSettings& settings, CutUpState& state)
{
    const std::u32string_view refusal = cutUpRefusal(text.length());
    if (!refusal.empty())
        return refusal;
    MemoryClipboard clipboard;
    if (settings.mode == CutUpMode::Mash)
        mashCutUp(text, clipboard, settings.count, settings.ratio, state);
    else
        wholeWordCutUp(text, clipboard, settings.count, state);
    return {};
}

int runTextFilter(
    std::string_view programName, const FilterOptions& options, const FilterStreams& streams)
{
    // Within the document bound, so that its length fits the buffer's positions.
    MemoryEditBuffer text;
    if (const FileResult read = readInput(options.input, streams.input, text); !read.ok()) {
        report(streams.errors, programName, read.cause());
        return 1;
    }
    const FilterSettings settings = filterSettings(options);
    CutUpState state(generatorFor(options));
    if (const std::u32string_view refusal = cutUpInPlace(text, settings, state); !refusal.empty()) {
        report(streams.errors, programName, toUtf8(refusal));
        return 1;
    }
    if (const int error = writeText(streams.output, text); error != 0) {
        report(streams.errors, programName, outputFailure(error));
        return 1;
    }
    return 0;
}

} // namespace glossmill
