#include "engine/random_picks.h"

#include "engine/edit_buffer.h"

#include <chrono>
#include <random>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace glossmill {

namespace {

std::uint64_t splitmix64(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9;
    x = (x ^ (x >> 27)) * 0x94d049bb133111eb;
    return x ^ (x >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// A clock read at every random(), so it has to be cheap: on x86 the processor's
// time-stamp counter, which advances at the processor's rated speed and reads
// without a call, where a steady_clock read alone costs about as much as the
// rest of random(). Elsewhere the steady clock.
std::uint64_t clockReading()
{
#if defined(__x86_64__) || defined(__i386__)
    return __rdtsc();
#else
    return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
}

// xoshiro256** with a clock reading folded into its state at every reseed().
// The reading only perturbs the running state, so an unchanged reading never
// sends the generator back to where it was: pairs drawn within one clock tick
// are as fresh as any others.
//
// Clock is any callable returning a reading; the program's own is a plain
// function so that the read is inlined into reseed().
template<typename Clock> class ClockMixedSource final : public UniformSource {
public:
    ClockMixedSource(std::uint64_t seed, Clock clock)
        : m_clock(clock)
    {
        for (auto& word : m_state) {
            seed += 0x9e3779b97f4a7c15;
            word = splitmix64(seed);
        }
    }

    void reseed() override
    {
        // The next output is made from the second word, so the reading shows in
        // the very next draw.
        m_state[1] ^= splitmix64(m_clock());
        if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
            m_state[0] = 0x9e3779b97f4a7c15; // the one state xoshiro never leaves
    }

    double next() override { return static_cast<double>(nextWord() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t nextWord()
    {
        const std::uint64_t result = rotl(m_state[1] * 5, 7) * 9;
        const std::uint64_t t = m_state[1] << 17;
        m_state[2] ^= m_state[0];
        m_state[3] ^= m_state[1];
        m_state[1] ^= m_state[2];
        m_state[0] ^= m_state[3];
        m_state[2] ^= t;
        m_state[3] = rotl(m_state[3], 45);
        return result;
    }

    Clock m_clock;
    std::uint64_t m_state[4];
};

} // namespace

std::unique_ptr<UniformSource> makeClockMixedSource()
{
    std::random_device device;
    const std::uint64_t entropy = (std::uint64_t {device()} << 32) ^ device();
    auto clock = [] { return clockReading(); };
    return std::make_unique<ClockMixedSource<decltype(clock)>>(entropy ^ clockReading(), clock);
}

std::unique_ptr<UniformSource> makeClockMixedSource(std::uint64_t seed, std::uint64_t (*clock)())
{
    return std::make_unique<ClockMixedSource<std::uint64_t (*)()>>(seed, clock);
}

CutUpState::CutUpState()
    : CutUpState(makeClockMixedSource())
{
}

CutUpState::CutUpState(std::unique_ptr<UniformSource> generator)
    : m_generator(std::move(generator))
{
}

void CutUpState::random()
{
    m_generator->reseed();
    // Whole parts, computed in double; the values are positive, so truncation
    // rounds down.
    const double r1 = m_generator->next();
    picks.smallPick = static_cast<float>(static_cast<int>(10.0 * r1 + 1.0));
    const double r2 = m_generator->next();
    picks.bigPick = static_cast<float>(static_cast<int>(3333.0 * r2 + 1.0));
}

void CutUpState::drawBelowLength(const EditBuffer& buffer)
{
    random();
    // With fewer than 2 characters no pick from 1 up lies below the length and
    // the loop below would never end. The cut-ups meet this only in the middle of
    // a mash pass, with 1 character left in front of the chunk in transit; the
    // position at the end of that short text is then the one place that still
    // makes sense, and smallPick stays fresh from the one call above.
    if (buffer.length() < 2) {
        picks.bigPick = static_cast<float>(buffer.length());
        return;
    }
    while (static_cast<double>(picks.bigPick) >= buffer.length())
        random();
}

} // namespace glossmill
