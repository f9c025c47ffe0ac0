#include "media_input.h"

#include <csignal>
#include <cstring>
#include <mutex>

#include <pthread.h>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/time.h>
}

#include "av_error_text.h"
#include "av_handles.h"
#include "ffmpeg_log.h"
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

// "712.9": rounded up, so a picture just over the limit never reads as the limit itself.
std::string Millions(unsigned long long count)
{
    const unsigned long long tenths = (count + 99'999) / 100'000;
    return std::to_string(tenths / 10) + (tenths % 10 ? "." + std::to_string(tenths % 10) : "");
}

void CheckPictureSize(unsigned long long width, unsigned long long height)
{
    if (width * height > static_cast<unsigned long long>(MaxPixels))
        Fail(Failure::TooLarge, "too large: " + std::to_string(width) + "x" + std::to_string(height) + " is " +
                                    Millions(width * height) + " million pixels; at most " + Millions(MaxPixels) +
                                    " million");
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

int Interrupted(void *)
{
    return StopRequested() ? 1 : 0;
}

double Seconds(std::int64_t value, AVRational timeBase)
{
    return static_cast<double>(value) * av_q2d(timeBase);
}

}  // namespace

InputError::InputError(Failure failure, const std::string &message) : std::runtime_error(message), failure_(failure)
{
}

struct MediaInput::State {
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
    double firstTime = 0;   // the first frame's timestamp, seconds
    double latestTime = 0;  // the latest frame's

    void OpenUnlessStopped(const std::string &url, AVIOContext *io, const InputSettings &settings);
    void Open(const std::string &url, AVIOContext *io, const InputSettings &settings);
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
    Fail(Failure::NotReadable, std::string("not a readable ") + Noun() + ": " + cause);
}

void MediaInput::State::Open(const std::string &url, AVIOContext *io, const InputSettings &settings)
{
    static std::once_flag devicesRegistered;
    std::call_once(devicesRegistered, avdevice_register_all);
    CaptureFfmpegLog();
    ClearFfmpegLog();
    facts.stillImage = true;   // "not a readable image" until a stream says otherwise

    const AVInputFormat *wanted = nullptr;
    if (!settings.format.empty() && (wanted = av_find_input_format(settings.format.c_str())) == nullptr)
        Fail(Failure::CannotOpen, "cannot open: no input format named " + settings.format);
    AVDictionary *options = nullptr;
    av_dict_set(&options, "protocol_whitelist", DefaultProtocols, 0);
    for (const auto &[key, value] : settings.options)
        av_dict_set(&options, key.c_str(), value.c_str(), 0);
    const std::unique_ptr<AVDictionary *, void (*)(AVDictionary **)> optionsOwner(&options, av_dict_free);

    AVFormatContext *opened = avformat_alloc_context();
    if (opened == nullptr)
        Fail(Failure::CannotOpen, "cannot open: " + AvErrorText(AVERROR(ENOMEM)));
    opened->interrupt_callback = {Interrupted, nullptr};
    if (io != nullptr) {
        opened->pb = io;
        opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    }
    // FFmpeg frees the context itself when opening fails.
    const int result = avformat_open_input(&opened, url == "-" ? "pipe:0" : url.c_str(), wanted, &options);
    if (result < 0)
        CheckRefusedSize();   // a demuxer that reads the size in its header (Y4M) refuses it there
    if (result < 0)
        Fail(IsSystemError(result) ? Failure::CannotOpen : Failure::NotReadable,
             std::string(IsSystemError(result) ? "cannot open: " : "not a readable image: ") + Cause(result));
    format.reset(opened);
    if (const AVDictionaryEntry *unused = av_dict_get(options, "", nullptr, AV_DICT_IGNORE_SUFFIX))
        Fail(Failure::CannotOpen, std::string("cannot open: the input format took no option ") + unused->key);
    facts.live = IsCaptureDevice(*format->iformat);
    facts.stillImage = IsImageFormat(*format->iformat);
    FindStream(settings.threads);
}

void MediaInput::State::FindStream(int threads)
{
    // Probing decodes too: the same limit keeps it from taking a huge picture's memory.
    std::vector<AVDictionary *> probeOptions(format->nb_streams, nullptr);
    for (AVDictionary *&options : probeOptions)
        av_dict_set_int(&options, "max_pixels", MaxPixels, 0);
    ClearFfmpegLog();
    const int probed = avformat_find_stream_info(format.get(), probeOptions.data());
    for (AVDictionary *&options : probeOptions)
        av_dict_free(&options);
    if (probed < 0)
        FailUnreadable(Cause(probed));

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
    if (parameters.width > 0 && parameters.height > 0)
        CheckPictureSize(static_cast<unsigned>(parameters.width), static_cast<unsigned>(parameters.height));
    else
        CheckRefusedSize();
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
    if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
        facts.statedDuration = Seconds(stream->duration, stream->time_base);
    else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        facts.statedDuration = static_cast<double>(format->duration) / AV_TIME_BASE;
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
    // One picture gains nothing from threads, and its errors then come back at once.
    decoder->thread_count = facts.stillImage ? 1 : threads;
    AVDictionary *options = nullptr;
    av_dict_set_int(&options, "max_pixels", MaxPixels, 0);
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
    if (opened < 0)
        FailUnreadable(Cause(opened));
}

void MediaInput::State::FailDecoding(int error)
{
    CheckRefusedSize();
    const std::string logged = LatestFfmpegError(), cause = Cause(error);
    if (facts.stillImage && error == AVERROR_INVALIDDATA) {
        const bool ranOut = RanOutOfBytes(*stream->codecpar, *packet, logged);
        // A header whose file ends early may be turned down before its size is looked at;
        // lengthened, the picture reaches the size check.
        CheckRefusedSize();
        if (ranOut)
            Fail(Failure::Truncated, "truncated: the file ends before the image does");
    }
    if (!facts.stillImage && format->pb != nullptr && avio_feof(format->pb))
        Fail(Failure::Truncated,
             "truncated: the file ends inside a frame, after " + std::to_string(framesDecoded) + " frames: " + cause);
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
        if (read == AVERROR(EAGAIN)) {   // a device with no new frame yet
            av_usleep(1000);
            continue;
        }
        if (read == AVERROR_EOF || (read < 0 && format->pb != nullptr && avio_feof(format->pb) &&
                                    format->pb->error == 0)) {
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
        std::snprintf(text, sizeof text, "truncated: the stream ends at %.2f s of its stated %.2f s", seen,
                      facts.statedDuration);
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
        ended = true;   // stopped while opening: an input that showed nothing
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

const AVFrame *MediaInput::NextFrame()
{
    State &s = *state_;
    while (!s.ended && !StopRequested()) {
        av_frame_unref(s.frame.get());
        const int received = avcodec_receive_frame(s.decoder.get(), s.frame.get());
        if (received == 0) {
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

}  // namespace media
