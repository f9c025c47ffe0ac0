#include "media_input.h"

#include <csignal>
#include <cstring>
#include <mutex>

#include <pthread.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/parseutils.h>
#include <libavutil/pixdesc.h>
#include <libavutil/time.h>
}

#include "av_error_text.h"
#include "av_handles.h"
#include "ffmpeg_log.h"
#include "literal_file.h"
#include "memory_budget.h"
#include "nested_files.h"
#include "network_guard.h"
#include "read_confinement.h"
#include "truncation_probe.h"

namespace media {

namespace {

// A stream counts as cut short when it ends this much before its stated end, beyond a
// frame: containers round their durations, and audio may run a little longer.
constexpr double ShortfallSeconds = 1.0;
constexpr double ShortfallShare = 0.05;

// Only local files and pipes unless asked otherwise: a playlist in a file must not make
// pavscan reach out to the network.
constexpr char DefaultProtocols[] = "file,pipe";

struct FormatClose {
    void operator()(AVFormatContext *format) const { avformat_close_input(&format); }
};
using FormatHandle = std::unique_ptr<AVFormatContext, FormatClose>;

struct IoClose {
    void operator()(AVIOContext *io) const { avio_closep(&io); }
};
using IoHandle = std::unique_ptr<AVIOContext, IoClose>;

[[noreturn]] void Fail(Failure failure, const std::string &message)
{
    throw InputError(failure, message);
}

// FFmpeg's word for the error, and the cause its log gave, if any.
std::string Cause(int error)
{
    const std::string logged = LatestFfmpegError();
    return AvErrorText(error) + (logged.empty() ? "" : "; " + logged);
}

void CheckPictureSize(unsigned long long width, unsigned long long height)
{
    if (width * height > static_cast<unsigned long long>(MaxPixels))
        Fail(Failure::TooLarge, pavscan::PixelsBeyondLimit(width, height));
}

void CheckFrameBytes(int pixelFormat, int width, int height)
{
    const std::size_t bytes = FrameBytes(pixelFormat, width, height);
    if (bytes > MaxFrameBytes()) {
        const char *name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(pixelFormat));
        Fail(Failure::TooLarge,
             "a " + std::to_string(width) + "x" + std::to_string(height) + " frame" +
                 (name != nullptr ? std::string(" in ") + name : "") + " takes " + Mebibytes(bytes) + "; at most " +
                 Mebibytes(MaxFrameBytes()));
    }
}

// Past the memory budget, FFmpeg's allocations fail; that is the input's size speaking,
// also where a decoder words its failure otherwise. `frameBytes`: what the next frame takes.
void FailIfOutOfMemory(int error, std::size_t frameBytes = 0)
{
    if (error == AVERROR(ENOMEM) || MemoryNearlySpent(frameBytes))
        Fail(Failure::TooLarge, OverBudgetReason());
}

// A size check that turned the picture down leaves the size it refused in the log only.
void CheckRefusedSize()
{
    if (const std::optional<PictureSize> refused = RefusedPictureSize())
        CheckPictureSize(refused->width, refused->height);
}

// Errors of the system (a missing file, no permission, a busy device) say the input
// could not be opened; FFmpeg's own say it is not what it should be.
bool IsSystemError(int error)
{
    return error < 0 && error > -4096;
}

bool EndsWith(const char *text, const char *ending)
{
    const std::size_t length = std::strlen(text), endingLength = std::strlen(ending);
    return length >= endingLength && std::strcmp(text + length - endingLength, ending) == 0;
}

// GIF has a demuxer of its own, being animated as often as not.
bool IsImageFormat(const AVInputFormat &format)
{
    return std::strcmp(format.name, "image2") == 0 || std::strcmp(format.name, "gif") == 0 ||
        EndsWith(format.name, "_pipe");
}

bool IsCaptureDevice(const AVInputFormat &format)
{
    return format.priv_class != nullptr && AV_IS_INPUT_DEVICE(format.priv_class->category);
}

// lavfi pulls its frames through a filter graph: it answers EAGAIN once no filter can go
// on (a movie source that dropped a frame of another pixel format), and no wait helps.
bool StallsForGood(const AVInputFormat &format)
{
    return std::strcmp(format.name, "lavfi") == 0;
}

// FFmpeg's probe of the streams retries an EAGAIN at once, looking only at the interrupt
// callback in between: a graph stalled there shows as millions of looks a second, where
// a probe that reads frames takes a few dozen. Interrupted, the probe keeps what it found,
// and the first read meets the stall and says so.
constexpr long StalledGraphLooks = 1'000'000;

double Seconds(std::int64_t value, AVRational timeBase)
{
    return static_cast<double>(value) * av_q2d(timeBase);
}

// The picture stream's own length: the container's whole length counts only where the
// picture is all it holds, since sound often outlasts a recording's picture.
double StatedDuration(const AVFormatContext &format, const AVStream &stream)
{
    if (stream.duration != AV_NOPTS_VALUE && stream.duration > 0)
        return Seconds(stream.duration, stream.time_base);
    // Matroska keeps each track's length as a tag, "00:00:03.000000000".
    std::int64_t microseconds = 0;
    const AVDictionaryEntry *tag = av_dict_get(stream.metadata, "DURATION", nullptr, 0);
    if (tag != nullptr && av_parse_time(&microseconds, tag->value, 1) == 0 && microseconds > 0)
        return static_cast<double>(microseconds) / AV_TIME_BASE;
    if (format.nb_streams == 1 && format.duration != AV_NOPTS_VALUE && format.duration > 0)
        return static_cast<double>(format.duration) / AV_TIME_BASE;
    return 0;
}

int Interrupted(void *)
{
    return StopRequested() ? 1 : 0;
}

// Owns a dictionary that FFmpeg's calls fill and replace through its address.
class Dictionary {
public:
    Dictionary() = default;
    explicit Dictionary(AVDictionary *dictionary) : dictionary_(dictionary) {}
    ~Dictionary() { av_dict_free(&dictionary_); }
    Dictionary(const Dictionary &) = delete;
    Dictionary &operator=(const Dictionary &) = delete;

    AVDictionary *get() const { return dictionary_; }
    AVDictionary **Address() { return &dictionary_; }

private:
    AVDictionary *dictionary_ = nullptr;
};

void PrepareFfmpeg()
{
    static std::once_flag devicesRegistered;
    std::call_once(devicesRegistered, avdevice_register_all);
    CaptureFfmpegLog();
    ClearFfmpegLog();
}

// Null for no name: the input's bytes then tell its format.
const AVInputFormat *NamedFormat(const std::string &name)
{
    const AVInputFormat *named = nullptr;
    if (!name.empty() && (named = av_find_input_format(name.c_str())) == nullptr)
        Fail(Failure::CannotOpen, "no input format named " + name);
    return named;
}

AVDictionary *InputOptions(const InputSettings &settings)
{
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", DefaultProtocols, 0);
    for (const auto &[key, value] : settings.options)
        av_dict_set(&options, key.c_str(), value.c_str(), 0);
    return options;
}

// An option the input format left is one nothing took, unless the file's protocol took it
// (`fileOptions`: what the protocol left, where it opened the file).
void CheckOptionsTaken(const AVDictionary *options, const AVDictionary *fileOptions)
{
    for (const AVDictionaryEntry *unused = nullptr;
         (unused = av_dict_get(options, "", unused, AV_DICT_IGNORE_SUFFIX)) != nullptr;)
        if (fileOptions == nullptr || av_dict_get(fileOptions, unused->key, nullptr, 0) != nullptr)
            Fail(Failure::CannotOpen, std::string("the input format took no option ") + unused->key);
}

}  // namespace

struct MediaInput::State {
    std::optional<NestedFiles> nested;      // the names the input opens; before `format`, which uses it
    std::string folder;                     // the input's folder, where `nested` keeps its names
    bool readsConfined = false;             // beneath `folder`, by the kernel, behind `nested`
    bool networkShutPastWhitelist = false;  // for a format that reaches past the whitelist
    long graphLooks = -1;                   // while a filter graph's streams are probed: interrupt looks so far
    IoHandle file;                          // the input's own file, opened by name; closed after `format`
    FormatHandle format;
    CodecContextHandle decoder;
    PacketHandle packet{av_packet_alloc()};
    FrameHandle frame{av_frame_alloc()};
    AVStream *stream = nullptr;
    StreamFacts facts;
    double statedStart = 0;
    bool statedStartKnown = false;
    bool draining = false;
    bool ended = false;
    long framesDecoded = 0;
    std::size_t roomAhead = 0;  // for frames decoded ahead of their reader
    double firstTime = 0;       // the first frame's timestamp, seconds
    double latestTime = 0;      // the latest frame's
    std::chrono::system_clock::time_point latestArrival;

    void OpenUnlessStopped(const std::string &url, AVIOContext *io, const InputSettings &settings);
    void Open(const std::string &url, AVIOContext *io, const InputSettings &settings);
    void OpenFormat(const std::string &openedUrl, AVIOContext *io, const AVInputFormat &wanted, AVDictionary **options);
    static int InterruptedOrStalled(void *state);
    void ProbeStreams(int threads);
    void Confine(const std::string &inputFolder, bool fileOpen, const InputSettings &settings,
                 const AVDictionary *options);
    void OpenFile(const std::string &fileUrl, AVDictionary **options);
    void RefuseUnconfinable(const AVInputFormat &format) const;
    void CheckRefused(int error) const;
    [[noreturn]] void FailOpening(int error) const;
    void FindStreamInfo();
    void FindStream(int threads);
    void NoteStreamFacts();
    void OpenDecoder(const AVCodec &codec, int threads);
    const char *Noun() const { return facts.stillImage ? "image" : "video"; }
    [[noreturn]] void FailUnreadable(const std::string &cause) const;
    [[noreturn]] void FailDecoding(int error);
    bool ReadPacket();
    void NoteTime();
    void CheckComplete() const;
};

void MediaInput::State::FailUnreadable(const std::string &cause) const
{
    Fail(Failure::NotReadable, Noun() + std::string(": ") + cause);
}

void MediaInput::State::Open(const std::string &url, AVIOContext *io, const InputSettings &settings)
{
    PrepareFfmpeg();
    facts.stillImage = true;  // "not a readable image" until a stream says otherwise

    const AVInputFormat *wanted = NamedFormat(settings.format);
    Dictionary options(InputOptions(settings));
    // A name is read as the file it names, whatever it holds, unless a format takes it; "-"
    // is standard input but to a device, whose own word it may be.
    const bool named = io == nullptr && (wanted == nullptr || (url == "-" && (wanted->flags & AVFMT_NOFILE) == 0));
    const std::string openedUrl = named ? LiteralFileUrl(url) : url;
    Dictionary fileOptions;  // the options the file's protocol left
    if (named) {
        av_dict_copy(fileOptions.Address(), options.get(), 0);
        OpenFile(openedUrl, fileOptions.Address());
        io = file.get();
        Confine(FolderOfName(url), true, settings, options.get());
    } else if (io == nullptr) {
        Confine(FolderOfUrl(url), false, settings, options.get());
    } else {
        nested.emplace("");  // bytes from memory have no folder to read names from
    }
    if (wanted == nullptr) {
        int probed = 0;
        if ((wanted = ProbeInputFormat(*io, openedUrl, options.Address(), probed)) == nullptr)
            FailOpening(probed);
    }
    RefuseUnconfinable(*wanted);
    OpenFormat(openedUrl, io, *wanted, options.Address());
    CheckOptionsTaken(options.get(), named ? fileOptions.get() : nullptr);
    facts.live = IsCaptureDevice(*format->iformat);
    facts.stillImage = IsImageFormat(*format->iformat);
    ProbeStreams(settings.threads);
}

void MediaInput::State::OpenFormat(const std::string &openedUrl, AVIOContext *io, const AVInputFormat &wanted,
                                   AVDictionary **options)
{
    AVFormatContext *opened = avformat_alloc_context();
    if (opened == nullptr)
        Fail(Failure::CannotOpen, AvErrorText(AVERROR(ENOMEM)));
    opened->interrupt_callback = {InterruptedOrStalled, this};
    if (nested)
        nested->Watch(*opened);
    if (io != nullptr) {
        opened->pb = io;
        opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // FFmpeg frees the context itself when opening fails.
    const int result = avformat_open_input(&opened, openedUrl.c_str(), &wanted, options);
    CheckRefused(result);
    if (result < 0)
        FailOpening(result);
    format.reset(opened);
}

int MediaInput::State::InterruptedOrStalled(void *state)
{
    long &looks = static_cast<State *>(state)->graphLooks;
    return (looks >= 0 && ++looks > StalledGraphLooks) || Interrupted(nullptr) ? 1 : 0;
}

void MediaInput::State::ProbeStreams(int threads)
{
    graphLooks = StallsForGood(*format->iformat) ? 0 : -1;
    FindStream(threads);
    graphLooks = -1;
}

// The file named opens whatever the protocol whitelist says: that governs what the input
// opens in turn.
void MediaInput::State::OpenFile(const std::string &fileUrl, AVDictionary **options)
{
    av_dict_set(options, "protocol_whitelist", nullptr, 0);
    av_dict_set(options, "protocol_blacklist", nullptr, 0);
    const AVIOInterruptCB interrupt = {Interrupted, nullptr};
    AVIOContext *opened = nullptr;
    const int result = avio_open2(&opened, fileUrl.c_str(), AVIO_FLAG_READ, &interrupt, options);
    if (result < 0)
        FailOpening(result);
    file.reset(opened);
}

// Before the input is read past its first bytes, and before any thread starts.
// `inputFolder` empty: the input is no file (a URL, a device), and the names inside it are
// none of this machine's files. The kernel confines reads only once the input's own file
// is open (`fileOpen`): it opens whatever its name links to, and a device needs no more.
void MediaInput::State::Confine(const std::string &inputFolder, bool fileOpen, const InputSettings &settings,
                                const AVDictionary *options)
{
    const AVDictionaryEntry *whitelist = av_dict_get(options, "protocol_whitelist", nullptr, 0);
    if (!WhitelistReachesNetwork(whitelist != nullptr ? whitelist->value : "")) {
        const bool shut = ShutOffNetwork();
        if (ReachesPastWhitelist(settings.format) && !shut)
            Fail(Failure::Refused,
                 settings.format +
                     " reaches the network past protocol_whitelist, and this system cannot keep "
                     "it from it");
        networkShutPastWhitelist = ReachesPastWhitelist(settings.format);
    }
    if (settings.allowOutsideFiles)
        return;
    folder = inputFolder;
    nested.emplace(folder);
    readsConfined = fileOpen && !folder.empty() && ConfineReadsBeneath(folder);
}

void MediaInput::State::RefuseUnconfinable(const AVInputFormat &wanted) const
{
    if (nested && !readsConfined && OpensFilesUnseen(wanted))
        Fail(Failure::Refused,
             std::string("a ") + wanted.name + " input opens files past the folder check, " +
                 (file ? "and this system cannot keep its reads inside its folder"
                       : "and only a file named without --format has its reads kept inside") +
                 " (--allow-outside-files lets it read anywhere)");
}

void MediaInput::State::CheckRefused(int error) const
{
    if (nested) {
        const std::string refusal = nested->Refusal();
        if (!refusal.empty())
            Fail(Failure::Refused, refusal + " (--allow-outside-files reads it)");
    }
    // Past the check, the kernel's word is all there is: the name is in FFmpeg's log at best.
    if (readsConfined && error == AVERROR(EACCES))
        Fail(Failure::Refused,
             "a file it reads is outside its folder " + folder +
                 " or unreadable (--allow-outside-files lets it read outside): " + Cause(error));
}

void MediaInput::State::FailOpening(int error) const
{
    CheckRefusedSize();  // a demuxer that reads the size in its header (Y4M) refuses it there
    FailIfOutOfMemory(error);
    const std::string hint = networkShutPastWhitelist && error == AVERROR(EACCES)
        ? " (no network unless protocol_whitelist names a network protocol)"
        : "";
    Fail(IsSystemError(error) ? Failure::CannotOpen : Failure::NotReadable,
         std::string(IsSystemError(error) ? "" : "image: ") + Cause(error) + hint);
}

void MediaInput::State::FindStreamInfo()
{
    // Probing decodes too: the same limit keeps it from taking a huge picture's memory.
    std::vector<AVDictionary *> probeOptions(format->nb_streams, nullptr);
    for (AVDictionary *&options : probeOptions)
        av_dict_set_int(&options, "max_pixels", DecoderMaxPixels, 0);
    ClearFfmpegLog();
    const int probed = avformat_find_stream_info(format.get(), probeOptions.data());
    for (AVDictionary *&options : probeOptions)
        av_dict_free(&options);
    FailIfOutOfMemory(probed);
    CheckRefused(probed);
    if (probed < 0)
        FailUnreadable(Cause(probed));
}

void MediaInput::State::FindStream(int threads)
{
    FindStreamInfo();
    const AVCodec *codec = nullptr;
    const int index = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (index == AVERROR_STREAM_NOT_FOUND)
        FailUnreadable("it holds no picture");
    if (index < 0)
        FailUnreadable(Cause(index));
    stream = format->streams[index];
    for (unsigned i = 0; i < format->nb_streams; ++i)
        format->streams[i]->discard = static_cast<int>(i) == index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;

    const AVCodecParameters &parameters = *stream->codecpar;
    if (parameters.width > 0 && parameters.height > 0) {
        CheckPictureSize(static_cast<unsigned>(parameters.width), static_cast<unsigned>(parameters.height));
        CheckFrameBytes(parameters.format, parameters.width, parameters.height);
    } else {
        CheckRefusedSize();
    }
    // Cover art is one picture, however long the sound beside it lasts.
    if ((stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0)
        facts.stillImage = true;
    NoteStreamFacts();
    OpenDecoder(*codec, threads);
}

void MediaInput::State::NoteStreamFacts()
{
    facts.width = stream->codecpar->width;
    facts.height = stream->codecpar->height;
    const AVRational rate = av_guess_frame_rate(format.get(), stream, nullptr);
    if (rate.num > 0 && rate.den > 0)
        facts.framePeriod = av_q2d(av_inv_q(rate));
    facts.statedDuration = StatedDuration(*format, *stream);
    if (stream->start_time != AV_NOPTS_VALUE) {
        statedStart = Seconds(stream->start_time, stream->time_base);
        statedStartKnown = true;
    } else if (format->start_time != AV_NOPTS_VALUE) {
        statedStart = static_cast<double>(format->start_time) / AV_TIME_BASE;
        statedStartKnown = true;
    }
}

void MediaInput::State::OpenDecoder(const AVCodec &codec, int threads)
{
    decoder.reset(avcodec_alloc_context3(&codec));
    if (!decoder || !packet || !frame || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0)
        FailUnreadable(AvErrorText(AVERROR(ENOMEM)));
    decoder->pkt_timebase = stream->time_base;
    // One picture gains nothing from threads, and its errors then come back at once. The
    // frames in flight, one a frame thread, are what the budget has room for, and what it
    // leaves is for frames decoded ahead of their reader; one picture has none. FFmpeg
    // threads by frames wherever the decoder can, as it does for its own command.
    const AVCodecParameters &parameters = *stream->codecpar;
    const std::size_t frameBytes = FrameBytes(parameters.format, parameters.width, parameters.height);
    const Threading threading =
        (codec.capabilities & AV_CODEC_CAP_FRAME_THREADS) != 0 ? Threading::Frames : Threading::Slices;
    decoder->thread_count = facts.stillImage ? 1 : DecoderThreads(threads, frameBytes, threading);
    roomAhead = facts.stillImage ? 0 : RoomForFramesAhead(decoder->thread_count, frameBytes, threading);
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "max_pixels", DecoderMaxPixels, 0);
    ClearFfmpegLog();
    // The decoder's threads start here. Ctrl-C is held back from them, so that it reaches
    // the reading thread and breaks off a read that waits for input.
    sigset_t interrupt, previous;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &previous);
    const int opened = avcodec_open2(decoder.get(), &codec, &options);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    av_dict_free(&options);
    FailIfOutOfMemory(opened);
    if (opened < 0)
        FailUnreadable(Cause(opened));
}

void MediaInput::State::FailDecoding(int error)
{
    CheckRefusedSize();
    FailIfOutOfMemory(error, FrameBytes(decoder->pix_fmt, decoder->width, decoder->height));
    const std::string logged = LatestFfmpegError(), cause = Cause(error);
    if (facts.stillImage && error == AVERROR_INVALIDDATA) {
        const bool ranOut = RanOutOfBytes(*stream->codecpar, *packet, logged);
        // A header whose file ends early may be turned down before its size is looked at;
        // lengthened, the picture reaches the size check.
        CheckRefusedSize();
        if (ranOut)
            Fail(Failure::Truncated, "the file ends before the image does");
    }
    if (!facts.stillImage && format->pb != nullptr && avio_feof(format->pb))
        Fail(Failure::Truncated,
             "the file ends inside a frame, after " + std::to_string(framesDecoded) + " frames: " + cause);
    FailUnreadable(cause);
}

// Hands the decoder the stream's next packet, or the end of the stream. False once a
// stop was requested.
bool MediaInput::State::ReadPacket()
{
    for (;;) {
        ClearFfmpegLog();
        const int read = av_read_frame(format.get(), packet.get());
        if (StopRequested())
            return false;
        CheckRefused(read);
        if (read == AVERROR(EAGAIN) && StallsForGood(*format->iformat))
            FailUnreadable("its filter graph stalled after " + std::to_string(framesDecoded) +
                           " frames: " + Cause(read));
        if (read == AVERROR(EAGAIN)) {  // a device with no new frame yet
            av_usleep(1000);
            continue;
        }
        if (read == AVERROR_EOF ||
            (read < 0 && format->pb != nullptr && avio_feof(format->pb) && format->pb->error == 0)) {
            draining = true;
            const int sent = avcodec_send_packet(decoder.get(), nullptr);
            if (sent < 0 && sent != AVERROR_EOF)
                FailDecoding(sent);
            return true;
        }
        if (read < 0)
            FailUnreadable("reading failed after " + std::to_string(framesDecoded) + " frames: " + Cause(read));
        if (packet->stream_index != stream->index) {
            av_packet_unref(packet.get());
            continue;
        }
        const int sent = avcodec_send_packet(decoder.get(), packet.get());
        if (sent < 0)
            FailDecoding(sent);
        av_packet_unref(packet.get());
        return true;
    }
}

void MediaInput::State::NoteTime()
{
    const std::int64_t timestamp = frame->best_effort_timestamp;
    double time;
    if (timestamp != AV_NOPTS_VALUE)
        time = Seconds(timestamp, stream->time_base);
    else
        time = framesDecoded == 0 ? 0 : latestTime + facts.framePeriod;
    if (framesDecoded == 0)
        firstTime = time;
    latestTime = time;
    latestArrival = std::chrono::system_clock::now();
    ++framesDecoded;
}

void MediaInput::State::CheckComplete() const
{
    if (framesDecoded == 0)
        FailUnreadable("it holds no picture that decodes");
    if (facts.stillImage || facts.live || facts.statedDuration <= 0)
        return;
    const double start = statedStartKnown ? statedStart : firstTime;
    const double seen = latestTime + facts.framePeriod - start;
    const double shortfall = std::max(ShortfallSeconds, ShortfallShare * facts.statedDuration) + facts.framePeriod;
    if (seen < facts.statedDuration - shortfall) {
        char text[128];
        std::snprintf(text, sizeof text, "the stream ends at %.2f s of its stated %.2f s", seen, facts.statedDuration);
        Fail(Failure::Truncated, text);
    }
}

void MediaInput::State::OpenUnlessStopped(const std::string &url, AVIOContext *io, const InputSettings &settings)
{
    try {
        Open(url, io, settings);
    } catch (const InputError &) {
        if (!StopRequested())
            throw;
        ended = true;  // stopped while opening: an input that showed nothing
    }
}

MediaInput::MediaInput(const std::string &url, const InputSettings &settings) : state_(std::make_unique<State>())
{
    state_->OpenUnlessStopped(url, nullptr, settings);
}

MediaInput::MediaInput(AVIOContext *io, const InputSettings &settings) : state_(std::make_unique<State>())
{
    state_->OpenUnlessStopped("", io, settings);
}

MediaInput::~MediaInput() = default;

const StreamFacts &MediaInput::facts() const
{
    return state_->facts;
}

AVFrame *MediaInput::NextFrame()
{
    State &s = *state_;
    while (!s.ended && !StopRequested()) {
        av_frame_unref(s.frame.get());
        const int received = avcodec_receive_frame(s.decoder.get(), s.frame.get());
        if (received == 0) {
            CheckFrameBytes(s.frame->format, s.frame->width, s.frame->height);
            s.NoteTime();
            return s.frame.get();
        }
        if (received == AVERROR_EOF) {
            s.ended = true;
            s.CheckComplete();
        } else if (received != AVERROR(EAGAIN)) {
            s.FailDecoding(received);
        } else if (s.draining || !s.ReadPacket()) {
            s.ended = true;
        }
    }
    return nullptr;
}

double MediaInput::FrameTime() const
{
    return state_->latestTime - state_->firstTime;
}

std::size_t MediaInput::RoomAhead() const
{
    return state_->roomAhead;
}

std::chrono::system_clock::time_point MediaInput::FrameArrival() const
{
    return state_->latestArrival;
}

}  // namespace media
