// Texts for the benchmarks: English-like words of one to ten letters separated
// by single spaces, with a CR LF after every dozen words or so.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace glossmill::bench {

inline std::u32string englishLikeText(std::size_t length)
{
    std::mt19937 rng(2024);
    std::uniform_int_distribution<int> wordLength(1, 10);
    std::uniform_int_distribution<int> letter(0, 25);
    std::uniform_int_distribution<int> lineEnd(0, 11);
    std::u32string text;
    text.reserve(length + 12);
    while (text.size() < length) {
        for (int i = wordLength(rng); i > 0; --i)
            text += static_cast<char32_t>(U'a' + letter(rng));
        text += lineEnd(rng) == 0 ? U"\r\n" : U" ";
    }
    text.resize(length);
    return text;
}

// The same text with an emoji (outside the BMP) every few lines and line
// breaks of mixed kinds: CR LF, lone LF and lone CR in turn.
inline std::u32string mixedText(std::size_t length)
{
    std::u32string text = englishLikeText(length);
    int line = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == U' ' && i % 97 == 0)
            text[i] = U'\U0001F600';
        if (text[i] == U'\r' && text[i + 1] == U'\n') {
            switch (line++ % 3) {
            case 1:
                text[i] = U'x';
                break;
            case 2:
                text[i + 1] = U'y';
                break;
            default:
                break;
            }
        }
    }
    return text;
}

} // namespace glossmill::bench
