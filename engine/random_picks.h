// The random whole numbers that place every cut and paste, and the pass counter
// that both cut-ups share.
//
// CutUpState is the program-lifetime part of the engine: the program creates one
// and hands it to the windows; a test builds its own around a scripted source of
// draws (engine/testing) so that every pick is known in advance.
#pragma once

#include <cstdint>
#include <memory>

namespace glossmill {

class EditBuffer;

// Uniform doubles in [0, 1).
class UniformSource {
public:
    UniformSource() = default;
    UniformSource(const UniformSource&) = delete;
    UniformSource& operator=(const UniformSource&) = delete;
    virtual ~UniformSource() = default;

    // Called once at the start of every random(), before its two draws.
    virtual void reseed() { }
    virtual double next() = 0;
};

// The program's generator: seeded from the system at construction; every reseed()
// mixes a fresh clock reading into the running state, so calls within one clock
// tick still give fresh pairs and no run repeats another.
std::unique_ptr<UniformSource> makeClockMixedSource();
// The same generator with a fixed seed and a given clock, so that a test can hold
// the clock still.
std::unique_ptr<UniformSource> makeClockMixedSource(std::uint64_t seed, std::uint64_t (*clock)());
// The same generator without the clock, for cut-ups that can be made again: the
// draws depend on the seed alone, on every machine and in every version. Its
// definition is a promise to the users who keep seeds, so it never changes:
// xoshiro256** whose four state words are the first four outputs of SplitMix64
// started at seed, each draw the top 53 bits of the next output times 2^-53, and
// reseed() does nothing.
std::unique_ptr<UniformSource> makeSeededSource(std::uint64_t seed);

struct RandomPicks {
    float smallPick = 0; // 1 to 10 once drawn
    float bigPick = 0; // 1 to 3333 once drawn
};

class CutUpState {
public:
    CutUpState(); // the clock-mixed generator
    explicit CutUpState(std::unique_ptr<UniformSource> generator);

    RandomPicks picks;
    std::int16_t passIndex = 0;

    // Draws a fresh pair: smallPick first, then bigPick.
    void random();
    // Calls random() until bigPick < buffer.length(). A buffer of fewer than two
    // characters has no such position: random() then runs once and bigPick
    // becomes buffer.length(), the end of that short text.
    void drawBelowLength(const EditBuffer& buffer);

private:
    std::unique_ptr<UniformSource> m_generator;
};

} // namespace glossmill
