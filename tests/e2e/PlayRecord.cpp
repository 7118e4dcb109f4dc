// Plays a WAV file into a JACK client's inputs and records the client's
// outputs, as one JACK client of the end-to-end test's own.
//
//   TallowmerePlayRecord CLIENT IN.wav OUT.wav [LEAD_SECONDS [TAIL_SECONDS]]
//
// Channel k of IN.wav goes to CLIENT:in_k; every CLIENT:out_k is recorded into
// channel k of OUT.wav (32-bit float). The recording starts LEAD_SECONDS
// (default 0.5) before the file and ends TAIL_SECONDS (default 1) after it.
// Playing and recording share one process callback, so they stay in step
// however busy the machine is, and the whole recording lives in memory
// allocated beforehand: nothing can overflow. Where the JACK server reports an
// xrun, or a cycle of the recorder's was skipped, the recording's frame goes
// on a line of OUT.wav.xruns, so that a check can tell the server's stumbles
// from the program's.

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <thread>

#include <juce_audio_formats/juce_audio_formats.h>

#include "WavFile.h"

namespace
{
constexpr int maximumStumbles = 4096;

struct Session
{
    jack_client_t* client = nullptr;
    std::vector<jack_port_t*> playPorts, recordPorts;
    juce::AudioBuffer<float> played, recorded;
    int leadFrames = 0;

    std::atomic<bool> going { false }, done { false }, serverGone { false };
    std::atomic<int> position { 0 };
    jack_nframes_t expectedFrameTime = 0;
    bool firstCycle = true;

    // Written by the process callback and the server's notification thread alike.
    std::array<int, maximumStumbles> stumbles {};
    std::atomic<int> numStumbles { 0 };

    void noteStumble() noexcept
    {
        const auto index = numStumbles.fetch_add (1);
        if (index < maximumStumbles)
            stumbles[(size_t) index] = position.load();
    }

    int process (jack_nframes_t numFrames) noexcept
    {
        for (size_t k = 0; k < playPorts.size(); ++k)
            std::fill_n (static_cast<float*> (jack_port_get_buffer (playPorts[k], numFrames)), numFrames, 0.0f);

        if (! going.load() || done.load())
            return 0;

        const auto frameTime = jack_last_frame_time (client);
        if (! firstCycle && frameTime != expectedFrameTime)
            noteStumble();
        firstCycle = false;
        expectedFrameTime = frameTime + numFrames;

        const auto start = position.load();
        const auto count = juce::jmin ((int) numFrames, recorded.getNumSamples() - start);

        for (size_t k = 0; k < recordPorts.size(); ++k)
            recorded.copyFrom ((int) k, start, static_cast<const float*> (jack_port_get_buffer (recordPorts[k], numFrames)), count);

        for (size_t k = 0; k < playPorts.size(); ++k)
        {
            auto* out = static_cast<float*> (jack_port_get_buffer (playPorts[k], numFrames));
            for (int i = 0; i < count; ++i)
                if (const auto frame = start + i - leadFrames; frame >= 0 && frame < played.getNumSamples())
                    out[i] = played.getSample ((int) k, frame);
        }

        position.store (start + count);
        if (start + count >= recorded.getNumSamples())
            done.store (true);
        return 0;
    }
};

bool writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate)
{
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned int) audio.getNumChannels(), 32, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

// The client's ports of one direction ("in_" or "out_"), in the order of their numbers.
std::vector<juce::String> portsOf (jack_client_t* client, const juce::String& clientName, const juce::String& kind)
{
    std::vector<juce::String> names;
    if (const auto** all = jack_get_ports (client, nullptr, nullptr, 0))
    {
        for (auto** name = all; *name != nullptr; ++name)
            if (juce::String (*name).startsWith (clientName + ":" + kind))
                names.emplace_back (*name);
        jack_free (all);
    }

    std::sort (names.begin(), names.end(), [] (const auto& a, const auto& b)
               { return a.getTrailingIntValue() < b.getTrailingIntValue(); });
    return names;
}

int fail (const juce::String& message)
{
    std::cerr << message << "\n";
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::cerr << "usage: TallowmerePlayRecord CLIENT IN.wav OUT.wav [LEAD_SECONDS [TAIL_SECONDS]]\n";
        return 2;
    }

    const juce::String target (argv[1]);
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outFile = cwd.getChildFile (argv[3]);
    const auto leadSeconds = argc > 4 ? std::atof (argv[4]) : 0.5;
    const auto tailSeconds = argc > 5 ? std::atof (argv[5]) : 1.0;

    Session session;
    double fileRate = 0.0;
    if (! readWav (cwd.getChildFile (argv[2]), session.played, fileRate))
        return fail ("cannot read " + juce::String (argv[2]));

    const auto clientName = "tallowmere-play-record-" + juce::String (juce::Time::currentTimeMillis() % 100000);
    jack_status_t status {};
    session.client = jack_client_open (clientName.toRawUTF8(), JackNoStartServer, &status);
    if (session.client == nullptr)
        return fail ("no JACK server");

    const auto rate = (double) jack_get_sample_rate (session.client);
    if (std::abs (rate - fileRate) > 0.5)
        return fail ("the server runs at " + juce::String (rate) + " Hz, the file at " + juce::String (fileRate) + " Hz");

    const auto inputs = portsOf (session.client, target, "in_");
    const auto outputs = portsOf (session.client, target, "out_");
    if (inputs.size() < (size_t) session.played.getNumChannels() || outputs.empty())
        return fail ("the client \"" + target + "\" has " + juce::String ((int) inputs.size()) + " inputs and "
                     + juce::String ((int) outputs.size()) + " outputs");

    session.leadFrames = juce::roundToInt (leadSeconds * rate);
    const auto totalFrames = session.leadFrames + session.played.getNumSamples() + juce::roundToInt (tailSeconds * rate);
    session.recorded.setSize ((int) outputs.size(), totalFrames);
    session.recorded.clear();

    for (int k = 0; k < session.played.getNumChannels(); ++k)
        session.playPorts.push_back (jack_port_register (session.client, ("play_" + juce::String (k + 1)).toRawUTF8(),
                                                         JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0));
    for (size_t k = 0; k < outputs.size(); ++k)
        session.recordPorts.push_back (jack_port_register (session.client, ("record_" + juce::String ((int) k + 1)).toRawUTF8(),
                                                           JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));

    jack_set_process_callback (
        session.client, [] (jack_nframes_t n, void* s) { return static_cast<Session*> (s)->process (n); }, &session);
    jack_set_xrun_callback (
        session.client, [] (void* s) { static_cast<Session*> (s)->noteStumble(); return 0; }, &session);
    jack_on_shutdown (
        session.client, [] (void* s) { static_cast<Session*> (s)->serverGone.store (true); }, &session);

    if (jack_activate (session.client) != 0)
        return fail ("cannot activate the JACK client");

    for (size_t k = 0; k < session.playPorts.size(); ++k)
        jack_connect (session.client, jack_port_name (session.playPorts[k]), inputs[k].toRawUTF8());
    for (size_t k = 0; k < outputs.size(); ++k)
        jack_connect (session.client, outputs[k].toRawUTF8(), jack_port_name (session.recordPorts[k]));

    session.going.store (true);

    // However slow the machine, the server's clock cannot run at a tenth of real time and still be useful.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double> (10.0 * totalFrames / rate + 10.0);
    while (! session.done.load() && ! session.serverGone.load() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));

    const auto finished = session.done.load();
    if (! session.serverGone.load())
    {
        jack_deactivate (session.client);
        jack_client_close (session.client);
    }

    if (! finished)
        return fail ("the recording stopped after " + juce::String (session.position.load()) + " of " + juce::String (totalFrames) + " frames");

    if (! writeWav (outFile, session.recorded, rate))
        return fail ("cannot write " + outFile.getFullPathName());

    juce::StringArray stumbles;
    for (int i = 0; i < juce::jmin (session.numStumbles.load(), maximumStumbles); ++i)
        stumbles.add (juce::String (session.stumbles[(size_t) i]));
    juce::File (outFile.getFullPathName() + ".xruns").replaceWithText (stumbles.joinIntoString ("\n"));

    std::cout << outFile.getFileName() << ": " << totalFrames << " frames from " << outputs.size() << " outputs, "
              << stumbles.size() << " xruns\n";
    return 0;
}
