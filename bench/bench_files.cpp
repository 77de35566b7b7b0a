// Speed of the file layer on documents of a given number of characters: reading
// and decoding into the engine's blocks, and saving from them through a
// temporary file or in place, as Open and Save do. The figures to watch: at
// 10,000,000 characters a read well under 0.1 s and a save well under 0.1 s
// (the window adds its own share on top of both).
#include "engine/memory_edit_buffer.h"
#include "textfiles/document_format.h"
#include "textfiles/text_codec.h"
#include "textfiles/text_file.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include <stdlib.h>
#include <unistd.h>

namespace glossmill {
namespace {

enum Script { Ascii, Mixed, Windows1252 };

// Words of one to ten letters with CR LF now and then. Mixed adds letters of two
// to four UTF-8 bytes; Windows1252 the bytes of an older Windows file.
std::string documentFile(std::size_t characters, Script script)
{
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> pick(0, 25);
    const char* const mixed[] = {"\xC3\xB6", "\xE2\x82\xAC", "\xF0\x9F\xA6\x8A"};
    std::u32string text;
    std::string bytes;
    std::size_t count = 0;
    while (count < characters) {
        const int roll = pick(rng);
        if (roll == 0) {
            bytes += "\r\n";
            count += 2;
        } else if (roll == 1) {
            bytes += ' ';
            ++count;
        } else if (roll == 2 && script == Mixed) {
            bytes += mixed[count % 3];
            ++count;
        } else if (roll == 2 && script == Windows1252) {
            bytes += "\xE9\x93"[count % 2];
            ++count;
        } else {
            bytes += static_cast<char>('a' + roll);
            ++count;
        }
    }
    return bytes;
}

class Folder {
public:
    Folder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~Folder() { std::filesystem::remove_all(m_path); }
    std::string path(const std::string& name) const { return m_path + '/' + name; }

private:
    std::string m_path;
};

void BM_ReadDocument(benchmark::State& state, Script script)
{
    const Folder folder;
    const std::string bytes = documentFile(static_cast<std::size_t>(state.range(0)), script);
    writeWholeFile(folder.path("doc.txt"), bytes);
    for (auto _ : state) {
        MemoryEditBuffer text;
        benchmark::DoNotOptimize(
            readDocument(folder.path("doc.txt"), [&text](std::u32string_view piece) {
                text.append(piece);
            }).ok());
        benchmark::DoNotOptimize(text.length());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK_CAPTURE(BM_ReadDocument, ascii, Ascii)
    ->Arg(100'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDocument, mixed, Mixed)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadDocument, windows1252, Windows1252)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);

// inPlace: the file has a second hard link, so it is written in place.
void BM_WriteDocument(benchmark::State& state, bool inPlace)
{
    const Folder folder;
    const MemoryEditBuffer text(
        decodeFileText(documentFile(static_cast<std::size_t>(state.range(0)), Mixed)));
    writeDocument(folder.path("doc.txt"), text.pieces());
    if (inPlace)
        std::filesystem::create_hard_link(folder.path("doc.txt"), folder.path("link.txt"));
    for (auto _ : state)
        benchmark::DoNotOptimize(writeDocument(folder.path("doc.txt"), text.pieces()).ok());
}
BENCHMARK_CAPTURE(BM_WriteDocument, replaced, false)
    ->Arg(100'000)
    ->Arg(10'000'000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WriteDocument, inPlace, true)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace glossmill

BENCHMARK_MAIN();
