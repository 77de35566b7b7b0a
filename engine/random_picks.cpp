#include "engine/random_picks.h"

#include "engine/edit_buffer.h"

#include <chrono>
#include <random>

#if defined(__x86_64__) || defined(__i386__)
#include <x86intrin.h>
#endif

namespace glossmill {

namespace {

// SplitMix64's output for the state x, before its state advances past x.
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

// The top 53 bits of a word, as a double in [0, 1): every value is a multiple of
// 2^-53, so each is exact and all are equally likely.
double unitDraw(std::uint64_t word)
{
    return static_cast<double>(word >> 11) * 0x1.0p-53;
}

// xoshiro256**, its four state words the first four outputs of SplitMix64
// started at the seed. Those four are distinct (SplitMix64 maps distinct states
// to distinct outputs), so the state is never all zero.
class Xoshiro256StarStar {
public:
    explicit Xoshiro256StarStar(std::uint64_t seed)
    {
        for (auto& word : m_state) {
            word = splitmix64(seed);
            seed += 0x9e3779b97f4a7c15;
        }
    }

    std::uint64_t next()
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

    // Folds a value into the state. The next output is made from the second
    // word, so the value shows in the very next draw.
    void mix(std::uint64_t value)
    {
        m_state[1] ^= value;
        if ((m_state[0] | m_state[1] | m_state[2] | m_state[3]) == 0)
            m_state[0] = 0x9e3779b97f4a7c15; // the one state xoshiro never leaves
    }

private:
    std::uint64_t m_state[4];
};

// A clock reading folded into the generator's state at every reseed(). The
// reading only perturbs the running state, so an unchanged reading never sends
// the generator back to where it was: pairs drawn within one clock tick are as
// fresh as any others.
//
// Clock is any callable returning a reading; the program's own is a plain
// function so that the read is inlined into reseed().
template<typename Clock> class ClockMixedSource final : public UniformSource {
public:
    ClockMixedSource(std::uint64_t seed, Clock clock)
        : m_generator(seed)
        , m_clock(clock)
    {
    }

    void reseed() override { m_generator.mix(splitmix64(m_clock())); }
    double next() override { return unitDraw(m_generator.next()); }

private:
    Xoshiro256StarStar m_generator;
    Clock m_clock;
};

// No clock: the draws are a function of the seed alone.
class SeededSource final : public UniformSource {
public:
    explicit SeededSource(std::uint64_t seed)
        : m_generator(seed)
    {
    }

    double next() override { return unitDraw(m_generator.next()); }

private:
    Xoshiro256StarStar m_generator;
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

std::unique_ptr<UniformSource> makeSeededSource(std::uint64_t seed)
{
    return std::make_unique<SeededSource>(seed);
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
