// Inputs for pavscan's tests, made here: a folder of their own, pictures and videos whose
// band spells a code, playlists and manifests that name files, and a loopback listener
// that tells whether anything connected.
#pragma once

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "band_decoder.h"

// A folder of its own under the system's temporary folder, removed with the object.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string &prefix);
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;
    ~TemporaryFolder();

    // Real and absolute; empty when the folder could not be made.
    const std::string &path() const { return path_; }

    // `bytes` written to `name` in the folder; its path.
    std::string Write(const std::string &name, const std::string &bytes) const;

    // A folder `name` made in this one; its path.
    std::string Folder(const std::string &name) const;

private:
    std::string path_;
};

// One word for the shell, whatever bytes it holds.
std::string ShellQuoted(const std::string &text);

// Band pictures and videos are this size.
constexpr int BandPictureWidth = 96, BandPictureHeight = 48;

// A PNG whose band spells `code` above a colour ramp.
void WriteBandPng(const std::string &path, band::Code code);

// One second at 30 frames a second showing `code` throughout, encoded by ffmpeg with
// `encoding` (codec and format options) into `path`; its path.
std::string MakeBandVideo(const std::string &path, band::Code code, const std::string &encoding);

// The DASH segments of MakeBandVideo's second, in `folder`, as DashManifest names them.
void MakeDashSegments(const std::string &folder, band::Code code);

// A DASH manifest of those segments, named relative to `baseUrl` ("" for its own folder,
// "file:///elsewhere/" for another).
std::string DashManifest(const std::string &baseUrl);

// An HLS playlist of `segments`, one second each.
std::string HlsPlaylist(const std::vector<std::string> &segments);

// An ffconcat list of `files`.
std::string ConcatList(const std::vector<std::string> &files);

// A TCP listener on 127.0.0.1 that takes every connection and closes it at once, so that
// a client gives up rather than waits.
class LoopbackListener {
public:
    LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;
    ~LoopbackListener();

    int port() const { return port_; }  // 0 when it could not listen
    int connections() const { return connections_.load(); }

private:
    void Accept();

    int socket_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    std::thread accepting_;
};
