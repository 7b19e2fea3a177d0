/*
 * Turns a table row into a short mono 16-bit wave file. Synthesise sizes a silent buffer from the
 * row's duration, seeds one generator with the row's name and lets the row's art choose the
 * routine that fills the buffer; Normalise then sets the level and EncodeWave adds the header. The
 * routines share that generator, so the order and number of their draws shape the sound: adding or
 * moving one changes every later value. They work at free amplitude and rely on Normalise to bring
 * the sum into range.
 */
#include "tools/skingen/SoundSynth.h"

#include "host/ByteWriter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string_view>

namespace skingen
{

namespace
{

constexpr double PI = std::numbers::pi;
constexpr double RATE = SoundSynth::SAMPLE_RATE;
constexpr double PEAK = 0.8;

// A small deterministic generator seeded by a text (FNV-1a of its bytes).
class Random
{
public:
    explicit Random(std::string_view seed)
    {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would give another seed.
        for (const char ch : seed)
            m_nState = (m_nState ^ static_cast<u8>(ch)) * 16777619u;
    }
    // One xorshift step; the low 24 bits are divided by 2^24, so the result lies in [0, 1) and
    // never reaches 1.
    double Next()
    {
        m_nState ^= m_nState << 13;
        m_nState ^= m_nState >> 17;
        m_nState ^= m_nState << 5;
        return (m_nState & 0xFFFFFF) / double(0x1000000);
    }
    double Range(double from, double to) { return from + (to - from) * Next(); }
    // Gives 0 to nCount - 1; nCount must be positive.
    int Pick(int nCount) { return static_cast<int>(Next() * nCount) % nCount; }

private:
    u32 m_nState = 2166136261u;
};

std::size_t SampleCount(u32 nMilliseconds)
{
    return static_cast<std::size_t>(RATE * nMilliseconds / 1000.0);
}

// Linear fade-in from 0 to 1 over fAttack seconds, so that a sound doesn't start with a jump. With
// fAttack at 0 there is no fade.
double Attack(double t, double fAttack)
{
    return fAttack > 0 && t < fAttack ? t / fAttack : 1.0;
}

// Equal temperament around note 69 at 440 Hz; 12 notes more double it, so 81 gives 880 Hz.
double MidiFrequency(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A two-pole resonator, the building block of the voices' formants.
class Resonator
{
public:
    Resonator(double fFrequency, double fBandwidth)
    {
        // The pole radius stays below 1 for a positive bandwidth, so the ringing dies away; a
        // wider band gives a smaller radius and a faster decay.
        const double r = std::exp(-PI * fBandwidth / RATE);
        m_a1 = 2 * r * std::cos(2 * PI * fFrequency / RATE);
        m_a2 = -r * r;
        m_gain = 1 - r;
    }
    // Each output depends on the two before it, so samples must be fed in order and each
    // independent sound needs its own resonator.
    double Step(double x)
    {
        const double y = m_gain * x + m_a1 * m_y1 + m_a2 * m_y2;
        m_y2 = m_y1;
        m_y1 = y;
        return y;
    }

private:
    double m_a1 = 0;
    double m_a2 = 0;
    double m_gain = 0;
    double m_y1 = 0;
    double m_y2 = 0;
};

void Click(std::vector<float>& out, Random& random)
{
    const double f = random.Range(900, 3400);
    const double decay = random.Range(35, 90);
    const double noise = random.Range(0.2, 0.7);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = i / RATE;
        const double v = std::sin(2 * PI * f * t) + noise * random.Range(-1, 1);
        out[i] = static_cast<float>(v * std::exp(-t * decay) * Attack(t, 0.001));
    }
}

// Bell-like notes from a pentatonic scale, one after another.
void Chime(std::vector<float>& out, Random& random, int nNotes)
{
    static constexpr std::array<int, 5> SCALE = {0, 2, 4, 7, 9};
    const double base = 69 + random.Pick(12);
    // Dividing by one more than the note count leaves the last note two steps to ring: with 3
    // notes in 1 s they start at 0, 0.25 and 0.5 s.
    const double step = out.size() / RATE / (nNotes + 1.0);
    const double decay = random.Range(4, 9);
    const int nDirection = random.Next() < 0.7 ? 1 : -1;
    for (int n = 0; n < nNotes; ++n)
    {
        // The degree goes negative on falling runs, hence the floor and the double modulo below.
        // Degree -1 gives octave -1 and scale index 4, so -12 + 9 = 3 semitones under the base.
        const int nDegree = nDirection * n + random.Pick(2);
        const double note =
            base + 12 * std::floor(nDegree / 5.0) + SCALE[static_cast<std::size_t>((nDegree % 5 + 5) % 5)];
        const double f = MidiFrequency(note);
        const std::size_t nStart = static_cast<std::size_t>(n * step * RATE);
        for (std::size_t i = nStart; i < out.size(); ++i)
        {
            const double t = (i - nStart) / RATE;
            // The upper partials sit slightly off whole multiples, which gives the metallic
            // colour. Notes are added to the buffer, so earlier ones ring on under later ones.
            const double v = std::sin(2 * PI * f * t) + 0.5 * std::sin(2 * PI * 2.01 * f * t) +
                             0.22 * std::sin(2 * PI * 3.02 * f * t) + 0.1 * std::sin(2 * PI * 4.23 * f * t);
            out[i] += static_cast<float>(v * std::exp(-t * decay) * Attack(t, 0.004));
        }
    }
}

void Tone(std::vector<float>& out, Random& random)
{
    const double f0 = random.Range(300, 900);
    const double f1 = f0 * random.Range(0.5, 2.2);
    const double vibrato = random.Range(3, 8);
    const double length = out.size() / RATE;
    double phase = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = i / RATE;
        // The glide is even in pitch, not in hertz: from 400 to 800 Hz the midpoint is about 566
        // Hz. The vibrato sways it by 2 percent.
        const double f = f0 * std::pow(f1 / f0, t / length) * (1 + 0.02 * std::sin(2 * PI * vibrato * t));
        // The phase is summed step by step because the frequency changes; computing it from f * t
        // would bend the pitch wrongly.
        phase += 2 * PI * f / RATE;
        const double release = std::clamp((length - t) / 0.05, 0.0, 1.0);
        out[i] =
            static_cast<float>((std::sin(phase) + 0.3 * std::sin(2 * phase)) * Attack(t, 0.01) * release);
    }
}

// Filtered noise, with a rattle of knocks for the longer ones.
void Noise(std::vector<float>& out, Random& random)
{
    const double smooth = random.Range(0.05, 0.5);
    const double length = out.size() / RATE;
    double level = 0;
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const double t = i / RATE;
        // One-pole low-pass: the level moves a fraction of the way to each new random value, so a
        // small fraction sounds duller.
        level += smooth * (random.Range(-1, 1) - level);
        // The half sine swells from silence to the middle and back.
        out[i] = static_cast<float>(level * std::sin(PI * t / length) * 1.5);
    }
    const int nKnocks = 3 + random.Pick(8);
    for (int k = 0; k < nKnocks; ++k)
    {
        // Starts stay within the first 85 percent of the buffer, and each knock fades to about a
        // third in 8 ms.
        const std::size_t nStart = static_cast<std::size_t>(random.Range(0, 0.85) * out.size());
        const double f = random.Range(600, 2400);
        for (std::size_t i = nStart; i < out.size(); ++i)
        {
            const double t = (i - nStart) / RATE;
            out[i] += static_cast<float>(0.6 * std::sin(2 * PI * f * t) * std::exp(-t * 120));
        }
    }
}

// Syllables of a voice: a glottal pulse train at the speaker's pitch, shaped by two formants
// of a vowel and a tone contour per character.
void Voice(std::vector<float>& out, Random& random, const SkinRow& row)
{
    struct Vowel
    {
        double f1;
        double f2;
    };
    static constexpr std::array<Vowel, 6> VOWELS = {
        {{800, 1250}, {520, 900}, {460, 1750}, {300, 2300}, {330, 800}, {620, 1500}}};
    const bool bFemale = (row.nVariant & VOICE_FEMALE) != 0;
    const int nSet = (row.nVariant & VOICE_SECOND_SET) != 0 ? 1 : 0;
    int nSyllables = 0;
    // A byte from 0x81 up is taken as the first of a two-byte GBK character and its second byte is
    // skipped, so four such bytes count as two syllables.
    for (std::size_t i = 0; i < row.text.size(); ++i, ++nSyllables)
        i += static_cast<u8>(row.text[i]) >= 0x81 ? 1 : 0;
    // At least one syllable keeps the slot division valid for an empty text; longer texts are cut
    // to four.
    nSyllables = std::clamp(nSyllables, 1, 4);
    const double pitch = (bFemale ? 220.0 : 125.0) * random.Range(0.94, 1.06);
    const double slot = out.size() / RATE / nSyllables;
    for (int s = 0; s < nSyllables; ++s)
    {
        const Vowel& vowel = VOWELS[static_cast<std::size_t>(random.Pick(static_cast<int>(VOWELS.size())))];
        const double scale = bFemale ? 1.17 : 1.0;
        // New resonators per syllable, so no ringing carries over from the previous vowel.
        Resonator first(vowel.f1 * scale, 90);
        Resonator second(vowel.f2 * scale, 120);
        // Tones: level, rising, dipping or falling; the second voice set leans the other way.
        const int nTone = (random.Pick(4) + nSet * 2) % 4;
        // The remaining 15 percent of the slot is the pause between syllables.
        const double length = slot * 0.85;
        const std::size_t nStart = static_cast<std::size_t>(s * slot * RATE);
        double phase = 0;
        for (std::size_t i = nStart; i < std::min(out.size(), nStart + SampleCount(u32(length * 1000))); ++i)
        {
            const double t = (i - nStart) / RATE;
            const double x = t / length;
            // Pitch factor over the syllable, x running from 0 to 1: rising goes from 0.85 to 1.2,
            // dipping falls to 0.7 halfway and returns to 1, falling goes from 1.2 to 0.8.
            const double contour = nTone == 0   ? 1.0
                                   : nTone == 1 ? 0.85 + 0.35 * x
                                   : nTone == 2 ? 1.0 - 0.6 * x * (1 - x) * 2
                                                : 1.2 - 0.4 * x;
            // Here the phase counts cycles, not radians, and is wrapped to [0, 1), so the source
            // below is a sawtooth falling from 1 to -1 once per cycle.
            phase += pitch * contour / RATE;
            phase -= std::floor(phase);
            const double source = (1.0 - 2.0 * phase) + 0.08 * random.Range(-1, 1);
            const double v = first.Step(source) * 3.0 + second.Step(source) * 2.0;
            const double envelope = Attack(t, 0.02) * std::clamp((length - t) / 0.04, 0.0, 1.0);
            out[i] += static_cast<float>(v * envelope);
        }
    }
}

// Scales the loudest sample to PEAK, raising quiet sounds as well as lowering loud ones. A silent
// buffer is left alone, as there is nothing to divide by.
void Normalise(std::vector<float>& samples)
{
    float fPeak = 0;
    for (const float v : samples)
        fPeak = std::max(fPeak, std::abs(v));
    if (fPeak <= 0)
        return;
    for (float& v : samples)
        v = static_cast<float>(v / fPeak * PEAK);
}

} // namespace

std::vector<u8> SoundSynth::Synthesise(const SkinRow& row)
{
    // The floor of 64 samples keeps the buffer from being empty, since the routines divide by its
    // length.
    std::vector<float> samples(std::max<std::size_t>(SampleCount(row.nDelayMs), 64), 0.0f);
    Random random(row.name);
    switch (row.art)
    {
    case Art::Click:
        Click(samples, random);
        break;
    case Art::Chime:
        // For chimes the variant is the number of notes; for voices it holds the sex and set
        // flags.
        Chime(samples, random, std::max(1, row.nVariant));
        break;
    case Art::Tone:
        Tone(samples, random);
        break;
    case Art::Noise:
        Noise(samples, random);
        break;
    default:
        Voice(samples, random, row);
        break;
    }
    Normalise(samples);
    return EncodeWave(samples);
}

std::vector<u8> SoundSynth::EncodeWave(std::span<const float> samples)
{
    constexpr u16 CHANNELS = 1;
    constexpr u16 BITS = 16;
    constexpr u32 FORMAT_SIZE = 16;
    const u32 nDataSize = static_cast<u32>(samples.size() * 2);
    std::vector<u8> file;
    host::ByteWriter writer(file);
    writer.WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>("RIFF"), 4));
    // The RIFF size leaves out its own first 8 bytes: 64 samples make 128 data bytes, so 164 is
    // written and the file has 172 bytes.
    writer.WriteU32(4 + 8 + FORMAT_SIZE + 8 + nDataSize);
    writer.WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>("WAVEfmt "), 8));
    writer.WriteU32(FORMAT_SIZE);
    writer.WriteU16(1); // PCM
    writer.WriteU16(CHANNELS);
    writer.WriteU32(SAMPLE_RATE);
    writer.WriteU32(SAMPLE_RATE * CHANNELS * BITS / 8);
    writer.WriteU16(CHANNELS * BITS / 8);
    writer.WriteU16(BITS);
    writer.WriteBytes(std::span<const u8>(reinterpret_cast<const u8*>("data"), 4));
    writer.WriteU32(nDataSize);
    for (const float v : samples)
        writer.WriteI16(static_cast<i16>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
    return file;
}

} // namespace skingen
