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
// size to go by; it is held to the same bound as a document file.
FileResult readInput(const std::string& input, int inputFd, std::string& bytes)
{
    if (input == "-")
        return readToEnd(inputFd, kStandardInputName, bytes, kMaxDocumentBytes);
    return readWholeFile(input, bytes, kMaxDocumentBytes);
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

FilterOutcome cutUpText(std::u32string text, const FilterSettings& settings, CutUpState& state)
{
    const std::u32string_view refusal = cutUpRefusal(static_cast<std::int32_t>(text.size()));
    if (!refusal.empty())
        return {{}, refusal};

    MemoryEditBuffer buffer(text);
    text = {}; // the buffer holds its own copy; a long text need not be held twice
    MemoryClipboard clipboard;
    if (settings.mode == CutUpMode::Mash)
        mashCutUp(buffer, clipboard, settings.count, settings.ratio, state);
    else
        wholeWordCutUp(buffer, clipboard, settings.count, state);
    return {buffer.text(), {}};
}

int runTextFilter(
    std::string_view programName, const FilterOptions& options, const FilterStreams& streams)
{
    std::u32string text;
    {
        std::string bytes;
        const FileResult read = readInput(options.input, streams.input, bytes);
        if (!read.ok()) {
            report(streams.errors, programName, read.cause());
            return 1;
        }
        // Within the document bound, so its length fits the buffer's positions.
        text = documentText(bytes);
    }
    const FilterSettings settings = filterSettings(options);
    CutUpState state(generatorFor(options));
    const FilterOutcome outcome = cutUpText(std::move(text), settings, state);
    if (!outcome.refusal.empty()) {
        report(streams.errors, programName, toUtf8(outcome.refusal));
        return 1;
    }
    if (const int error = writeAll(streams.output, toUtf8(outcome.text)); error != 0) {
        report(streams.errors, programName, outputFailure(error));
        return 1;
    }
    return 0;
}

} // namespace glossmill
