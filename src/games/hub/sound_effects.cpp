/*
 * Synthesizes short feedback sounds and hands them to an audio output. `play` first reads the
 * settings switch, then builds a fresh buffer from the effect's shape, then passes it to the
 * output. The default output, `DeviceOutput`, converts the float samples to 16-bit ones when the
 * device cannot take floats. The shared instance pairs the standard settings with this device
 * output.
 */
#include "games/hub/sound_effects.h"

#include "platform/audio_output.h"
#include "platform/user_defaults.h"

#include <QAudioFormat>
#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct EffectShape {
    std::vector<double> partials;  // Hz, equally weighted
    double duration;               // seconds
    double decay;                  // rate of the exponential fall over the whole effect
    float amplitude;               // peak level
    double stagger = 0;            // progress between the entries of successive partials
};

// A victory's stagger of 0.075 brings in partial j once progress exceeds j × 0.075. For example,
// the fourth partial enters after 22.5% of 1.15 s, about 0.26 s.
EffectShape shapeOf(SoundEffect effect) {
    switch (effect) {
    case SoundEffect::select: return {{880, 1320}, 0.045, 8.0, 0.18f};
    case SoundEffect::move: return {{520, 780}, 0.085, 5.0, 0.20f};
    case SoundEffect::deal: return {{240, 360, 480}, 0.11, 6.0, 0.18f};
    case SoundEffect::undo: return {{420, 315}, 0.14, 4.0, 0.18f};
    case SoundEffect::error: return {{155, 145}, 0.12, 4.0, 0.16f};
    case SoundEffect::victory: return {{523.25, 659.25, 783.99, 1046.5}, 1.15, 1.35, 0.22f, 0.075};
    }
    // Zero duration gives zero frames, so `play` returns without scheduling anything.
    return {{}, 0, 0, 0};
}

QAudioFormat monoFormat(QAudioFormat::SampleFormat sampleFormat) {
    QAudioFormat format;
    format.setSampleRate(int(SoundEffects::sampleRate));
    format.setChannelCount(1);
    format.setSampleFormat(sampleFormat);
    return format;
}

// The default audio output: float samples where the device takes them,
// otherwise 16-bit ones; silent without a device. The output belongs to the
// application object, so it goes with it even when this wrapper outlives it.
class DeviceOutput final : public SoundEffectsOutput {
public:
    // Float support is probed once, here. Each later buffer is converted to whichever format was
    // chosen.
    DeviceOutput()
        : m_output(new AudioOutput(AudioOutput::supports(monoFormat(QAudioFormat::Float))
                                       ? monoFormat(QAudioFormat::Float)
                                       : monoFormat(QAudioFormat::Int16),
                                   QCoreApplication::instance())) {}
    // The `QPointer` becomes null if the application object has already deleted the output, which
    // makes this delete a no-op.
    ~DeviceOutput() override { delete m_output.data(); }

    void schedule(const QList<float>& samples) override {
        if (!m_output || !m_output->isAvailable()) return;
        if (m_output->format().sampleFormat() == QAudioFormat::Float) {
            // Float samples are enqueued as their raw bytes, with no conversion.
            m_output->enqueue(QByteArray(reinterpret_cast<const char*>(samples.constData()),
                                         samples.size() * qsizetype(sizeof(float))));
            return;
        }
        QByteArray pcm(samples.size() * qsizetype(sizeof(qint16)), Qt::Uninitialized);
        auto* out = reinterpret_cast<qint16*>(pcm.data());
        for (qsizetype i = 0; i < samples.size(); ++i)
            out[i] = qint16(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        m_output->enqueue(pcm);
    }

private:
    QPointer<AudioOutput> m_output;
};

} // namespace

std::unique_ptr<SoundEffectsOutput> SoundEffects::deviceOutput() { return std::make_unique<DeviceOutput>(); }

SoundEffects& SoundEffects::shared() {
    // A function-local static is constructed once, on the first call, even if calls race.
    static SoundEffects instance(UserDefaults::standard(), deviceOutput());
    return instance;
}

SoundEffects::SoundEffects(UserDefaults& defaults, std::unique_ptr<SoundEffectsOutput> output)
    : m_defaults(defaults), m_output(std::move(output)) {}

SoundEffects::~SoundEffects() = default;

// A missing key counts as on.
bool SoundEffects::isEnabled() const { return m_defaults.boolValue(enabledKey).value_or(true); }

void SoundEffects::play(Effect effect) {
    if (!isEnabled()) return;
    const QList<float> samples = makeBuffer(effect);
    if (samples.isEmpty()) return;
    m_output->schedule(samples);
}

QList<float> SoundEffects::makeBuffer(Effect effect) {
    const EffectShape shape = shapeOf(effect);
    // Truncated, never rounded: 44,100 × 1.15 lands just below a whole number.
    const auto frames = quint32(sampleRate * shape.duration);
    const double count = double(shape.partials.size());
    QList<float> samples(frames);
    for (quint32 i = 0; i < frames; ++i) {
        const double t = double(i) / sampleRate;
        // Progress runs from 0 up to just below 1.
        const double progress = t / shape.duration;
        // At the end of a select effect the level has fallen to e^-8, about 0.0003 of its peak.
        const double decay = std::exp(-shape.decay * progress);
        // The level reaches full after 1/28 of the duration, for example about 1.6 ms for select.
        const double attack = std::min(28.0 * progress, 1.0);
        double sum = 0;
        for (size_t j = 0; j < shape.partials.size(); ++j)
            if (j == 0 || progress > double(j) * shape.stagger)
                sum += std::sin(2.0 * std::numbers::pi * shape.partials[j] * t);
        // Dividing by the partial count keeps the peak no higher than `amplitude`.
        samples[i] = float(decay * attack * sum / count) * shape.amplitude;
    }
    return samples;
}
