/*
 * Creates sound files whose length, rate and channels are known in advance, so a test can compare
 * decoded clips with exact numbers. Constructing the folder object switches the data path to it,
 * and destroying it unloads the resources, clears the path and deletes the files. File names are
 * relative to the Resources subfolder, while loads use the same name without its extension.
 */
#pragma once
// Small sound files for audio tests: tones written with libsndfile into a
// temporary resources folder that becomes the application's data path.
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "Engine/Assets/Resources.h"
#include "Engine/Core/Application.h"

namespace engine::test {

class TempAudioFolder {
public:
    TempAudioFolder() {
        // Together with the process id this gives every folder object its own directory, even when
        // several exist in one process.
        static int n = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("tank-audio-" + std::to_string(getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(root_ / "Resources");
        Application::SetDataPath(root_.string());
    }
    ~TempAudioFolder() {
        Resources::UnloadAll();
        Application::SetDataPath("");
        // The error code form does not throw on a failed removal, which matters in a destructor.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path resources() const { return root_ / "Resources"; }
    std::filesystem::path root() const { return root_; }

    // A sine tone of `seconds` at `frequency` Hz; `format` e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16.
    std::filesystem::path WriteTone(const std::string& relPath, float seconds, int channels = 1,
                                    int rate = 22050, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
        auto path = resources() / relPath;
        std::filesystem::create_directories(path.parent_path());
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
        // An empty path tells the caller that the format or file could not be opened.
        if (!f) return {};
        // Rounds to whole frames, so a product just under a whole number does not lose one: 0.25 s
        // at 44100 gives 11025.
        auto frames = static_cast<size_t>(std::lround(seconds * static_cast<float>(rate)));
        std::vector<float> data(frames * static_cast<size_t>(channels));
        // Channels are interleaved and carry the same wave: with two channels, frame 3 of channel
        // 1 is stored at 3 * 2 + 1 = 7. The peak of 0.5 stays clear of clipping.
        for (size_t i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
                data[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
                    0.5f *
                    std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / static_cast<float>(rate));
        // This call counts frames, not values; passing data.size() for stereo would read past the
        // end of the buffer.
        sf_writef_float(f, data.data(), static_cast<sf_count_t>(frames));
        sf_close(f);
        return path;
    }

    // Writes the bytes unchanged, zero bytes included, because the length comes from the string.
    // This is how damaged or empty files are made.
    std::filesystem::path WriteBytes(const std::string& relPath, const std::string& bytes) {
        auto path = resources() / relPath;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

private:
    std::filesystem::path root_;
};

}  // namespace engine::test
