#include "replay/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/dos/replacement.h"
#include "platform/sdl/square_wave.h"

namespace replay {

namespace {

using platform::Framebuffer;
using platform::Micros;

// FFmpeg's own lines never reach standard error, where the replay's one line is all a
// failure says: the first error FFmpeg gives is kept instead, as the reason that line
// gives (an encoder that runs out of memory says so only there).
std::mutex said_mutex;
std::string said;  // the first error line since the last look, without its line break

void keep_what_ffmpeg_says(void*, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_ERROR)
        return;
    std::array<char, 512> text{};
    std::vsnprintf(text.data(), text.size(), format, arguments);
    const std::lock_guard lock(said_mutex);
    // A line may come in pieces; the first whole line is the one kept, and no more than
    // a line's worth of it.
    if ((said.empty() || said.back() != '\n') && said.size() < text.size())
        said += text.data();
}

// What FFmpeg said since the last look, trimmed, and forgotten.
std::string take_what_ffmpeg_said()
{
    const std::lock_guard lock(said_mutex);
    std::string line = said.substr(0, said.find('\n'));
    said.clear();
    const auto first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first);
}

std::string av_message(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The 16 colours in the YCbCr of standard-definition video (BT.601, studio range), each
// component rounded: a lossless coding gives them back to within one step of each.
struct Ycc {
    std::uint8_t y, cb, cr;
};
Ycc to_ycc(std::uint32_t rgb)
{
    const double r = (rgb >> 16) & 0xFF;
    const double g = (rgb >> 8) & 0xFF;
    const double b = rgb & 0xFF;
    const auto byte = [](double v) { return static_cast<std::uint8_t>(std::clamp(std::lround(v), 0L, 255L)); };
    return {byte(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255),
            byte(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255),
            byte(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255)};
}

// What a video of each kind is made of, by the name's ending.
struct Kind {
    const char* ending;
    const char* container;
    const char* video_codec;
    AVPixelFormat pixels;
    const char* audio_codec;
    std::int64_t audio_bit_rate;
    // WebM has no way to say the sound's encoder starts early; MP4 says so in its edit
    // list, which players heed.
    bool shift_to_zero;
    // x264 says a failed allocation on standard error itself, not through FFmpeg.
    bool encoder_prints;
};
constexpr std::array<Kind, 2> kKinds{{
    {".webm", "webm", "libvpx-vp9", AV_PIX_FMT_YUV444P, "libopus", 64'000, true, false},
    // Phones decode H.264's usual profiles only: colour at half the resolution.
    {".mp4", "mp4", "libx264", AV_PIX_FMT_YUV420P, "aac", 128'000, false, true},
}};

const Kind& kind_of(const std::filesystem::path& file)
{
    std::string ending = file.extension().string();
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const Kind& kind : kKinds)
        if (ending == kind.ending)
            return kind;
    throw std::runtime_error(file.string() + ": a video is made as FILE.webm or FILE.mp4");
}

// How many samples of sound are gathered into each of its frames where the encoder
// takes any number (neither here does; this is the fall-back).
constexpr int kSoundFrame = 1024;

// What an encoder prints on standard error itself, kept in a file in memory while it
// works, so that its line never comes before the replay's own: the first line is the
// reason the replay gives when the encoder fails. With no file (-1) nothing is kept.
class PrintedLines {
public:
    PrintedLines() = default;
    explicit PrintedLines(int fd) : fd_(fd) {}
    ~PrintedLines()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    PrintedLines(PrintedLines&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    PrintedLines& operator=(PrintedLines&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }

    // Standard error goes into the file for as long as one of these lives.
    class While {
    public:
        explicit While(const PrintedLines& lines)
        {
            if (lines.fd_ < 0)
                return;
            std::fflush(stderr);
            saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
            if (saved_ >= 0 && ::dup2(lines.fd_, STDERR_FILENO) < 0) {
                ::close(saved_);
                saved_ = -1;
            }
        }
        ~While()
        {
            if (saved_ < 0)
                return;
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
        While(const While&) = delete;
        While& operator=(const While&) = delete;

    private:
        int saved_ = -1;
    };

    // The first line printed since the last look, without the printer's own prefix
    // ("x264 [error]: "), and forgotten.
    std::string take()
    {
        if (fd_ < 0 || ::lseek(fd_, 0, SEEK_CUR) <= 0)
            return {};
        std::array<char, 512> text{};
        const auto got = ::pread(fd_, text.data(), text.size() - 1, 0);
        if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0)
            return {};
        std::string line(text.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
        line = line.substr(0, line.find('\n'));
        if (const auto prefix = line.find("]: "); prefix != std::string::npos)
            line.erase(0, prefix + 3);
        return line;
    }

private:
    int fd_ = -1;
};

}  // namespace

struct Video::Encoder {
    std::filesystem::path file;
    const Kind* kind = nullptr;
    std::optional<dos::Replacement> out;
    std::string out_failure;  // why the file could not be written, as the replacement says
    PrintedLines printed;  // what the video's encoder prints itself, where it does
    bool out_of_memory = false;
    int scale = 1;
    int quit_fd = -1;
    bool quitting = false;
    std::array<Ycc, 16> colours{};
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* video_stream = nullptr;
    AVStream* audio_stream = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    platform::sdl::SquareWave wave{kSampleRate};
    std::vector<std::int16_t> chunk;  // the samples of the sound frame being filled: never more than one frame
    int sound_frame = kSoundFrame;
    std::int64_t sound_pts = 0;

    ~Encoder()
    {
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (io != nullptr) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        if (format != nullptr)
            avformat_free_context(format);
        // An uncommitted `out` removes its staged file as it goes.
    }

    // The file is written into a staged file beside its place (the replacement), so
    // that a replay that fails or is interrupted leaves an older video whole.
    // NOLINTNEXTLINE(readability-non-const-parameter): FFmpeg 5.1's signature
    static int write_out(void* opaque, std::uint8_t* data, int size)
    {
        auto& e = *static_cast<Encoder*>(opaque);
        try {
            e.out->write(std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)));
            return size;
        } catch (const std::bad_alloc&) {
            e.out_of_memory = true;
            return AVERROR(ENOMEM);
        } catch (const std::exception& failure) {
            e.out_failure = failure.what();
            return AVERROR(EIO);
        }
    }

    static std::int64_t seek_out(void* opaque, std::int64_t offset, int whence)
    {
        auto& e = *static_cast<Encoder*>(opaque);
        if (whence == AVSEEK_SIZE)
            return -1;
        try {
            return e.out->seek(offset, whence & ~AVSEEK_FORCE);
        } catch (const std::exception& failure) {
            e.out_failure = failure.what();
            return AVERROR(EIO);
        }
    }

    [[noreturn]] void fail(const std::string& what, int code)
    {
        if (out_of_memory || code == AVERROR(ENOMEM))
            throw std::bad_alloc();
        if (!out_failure.empty())
            throw std::runtime_error(out_failure);
        std::string reason = take_what_ffmpeg_said();
        if (reason.empty())
            reason = printed.take();
        throw std::runtime_error(file.string() + ": " + what + ": " + (reason.empty() ? av_message(code) : reason));
    }
    void check(int code, const char* what)
    {
        if (code < 0)
            fail(what, code);
    }

    // Whether a quit was asked; once it was, no more work is done.
    bool quit_asked()
    {
        if (!quitting && quit_fd >= 0) {
            pollfd ready{quit_fd, POLLIN, 0};
            quitting = ::poll(&ready, 1, 0) > 0;
        }
        return quitting;
    }

    AVCodecContext* open_codec(const char* name, AVStream*& stream, AVDictionary** options,
                               void (*set_up)(AVCodecContext*, const Encoder&))
    {
        const AVCodec* codec = avcodec_find_encoder_by_name(name);
        if (codec == nullptr)
            throw std::runtime_error(file.string() + ": this FFmpeg has no " + name + " encoder");
        AVCodecContext* context = avcodec_alloc_context3(codec);
        if (context == nullptr)
            throw std::bad_alloc();
        set_up(context, *this);
        // One core: a video must not take the machine from a player's game.
        context->thread_count = 1;
        if ((format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
            context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = [&] {
            const PrintedLines::While printing(printed);
            return avcodec_open2(context, codec, options);
        }();
        av_dict_free(options);
        if (opened < 0) {
            avcodec_free_context(&context);
            fail(std::string("cannot start the ") + name + " encoder", opened);
        }
        printed.take();  // its notes of a start that went well
        stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr) {
            avcodec_free_context(&context);
            throw std::bad_alloc();
        }
        stream->time_base = context->time_base;
        const int described = avcodec_parameters_from_context(stream->codecpar, context);
        if (described < 0) {
            avcodec_free_context(&context);
            fail("cannot describe a stream", described);
        }
        return context;
    }

    void send(AVCodecContext* context, AVStream* stream, const AVFrame* frame)
    {
        const PrintedLines::While printing(printed);
        check(avcodec_send_frame(context, frame), "cannot encode");
        for (;;) {
            const int got = avcodec_receive_packet(context, packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return;
            check(got, "cannot encode");
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            check(av_interleaved_write_frame(format, packet), "cannot write");
        }
    }

    void draw(const Framebuffer& screen)
    {
        check(av_frame_make_writable(picture), "out of memory");
        const auto colour_at = [&](int out_x, int out_y) -> const Ycc& {
            return colours[screen.pixels[static_cast<std::size_t>(out_y / scale) * Framebuffer::width +
                                         static_cast<std::size_t>(out_x / scale)] &
                           0x0F];
        };
        const bool halved = picture->format == AV_PIX_FMT_YUV420P;
        for (int y = 0; y < picture->height; ++y) {
            std::uint8_t* luma = picture->data[0] + static_cast<std::ptrdiff_t>(y) * picture->linesize[0];
            for (int x = 0; x < picture->width; ++x)
                luma[x] = colour_at(x, y).y;
            if (halved)
                continue;
            std::uint8_t* cb = picture->data[1] + static_cast<std::ptrdiff_t>(y) * picture->linesize[1];
            std::uint8_t* cr = picture->data[2] + static_cast<std::ptrdiff_t>(y) * picture->linesize[2];
            for (int x = 0; x < picture->width; ++x) {
                const Ycc& c = colour_at(x, y);
                cb[x] = c.cb;
                cr[x] = c.cr;
            }
        }
        if (!halved)
            return;
        // Each colour sample stands for a block of 2 x 2 pixels: their mean.
        for (int y = 0; y < picture->height / 2; ++y) {
            std::uint8_t* cb = picture->data[1] + static_cast<std::ptrdiff_t>(y) * picture->linesize[1];
            std::uint8_t* cr = picture->data[2] + static_cast<std::ptrdiff_t>(y) * picture->linesize[2];
            for (int x = 0; x < picture->width / 2; ++x) {
                int sum_cb = 2;
                int sum_cr = 2;
                for (int k = 0; k < 4; ++k) {
                    const Ycc& c = colour_at(2 * x + k % 2, 2 * y + k / 2);
                    sum_cb += c.cb;
                    sum_cr += c.cr;
                }
                cb[x] = static_cast<std::uint8_t>(sum_cb / 4);
                cr[x] = static_cast<std::uint8_t>(sum_cr / 4);
            }
        }
    }

    // The gathered samples as one sound frame, in the encoder's own sample format.
    void send_sound()
    {
        check(av_frame_make_writable(sound), "out of memory");
        sound->nb_samples = static_cast<int>(chunk.size());
        if (sound->format == AV_SAMPLE_FMT_FLTP) {
            auto* out = reinterpret_cast<float*>(sound->data[0]);
            for (const std::int16_t sample : chunk)
                *out++ = static_cast<float>(sample) / 32768.0F;
        } else {
            std::memcpy(sound->data[0], chunk.data(), chunk.size() * sizeof(std::int16_t));
        }
        sound->pts = sound_pts;
        sound_pts += static_cast<std::int64_t>(chunk.size());
        chunk.clear();
        send(audio, audio_stream, sound);
    }
};

Video::Video(const std::filesystem::path& file, Micros from, std::optional<Micros> to, int scale, int quit_fd)
    : encoder_(std::make_unique<Encoder>()), from_(from), to_(to), advanced_(from)
{
    Encoder& e = *encoder_;
    e.file = file;
    e.kind = &kind_of(file);
    e.scale = scale;
    e.quit_fd = quit_fd;
    for (std::size_t c = 0; c < e.colours.size(); ++c)
        e.colours[c] = to_ycc(platform::kPalette[c]);

    av_log_set_callback(keep_what_ffmpeg_says);
    // Refused here, before any work, as every output of the replay is: a device, a pipe,
    // a folder, a read-only file. Kept on the disk as long as it takes to write: a
    // video is written once, at the end of a run that may have lasted long.
    e.out.emplace(file, dos::Keeping::stored);
    e.check(avformat_alloc_output_context2(&e.format, nullptr, e.kind->container, nullptr), "cannot make the file");
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
    if (buffer == nullptr)
        throw std::bad_alloc();
    e.io = avio_alloc_context(buffer, kBuffer, 1, &e, nullptr, Encoder::write_out, Encoder::seek_out);
    if (e.io == nullptr) {
        av_free(buffer);
        throw std::bad_alloc();
    }
    e.format->pb = e.io;
    // The sound's encoder starts a few milliseconds early (its priming): where the file
    // cannot say so, the whole of it is moved to start at 0, the sound and the pictures
    // alike.
    if (e.kind->shift_to_zero)
        e.format->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_ZERO;
    if (e.kind->encoder_prints)
        e.printed = PrintedLines(::memfd_create("tictactoe-video-encoder", MFD_CLOEXEC));

    AVDictionary* video_options = nullptr;
    if (e.kind->pixels == AV_PIX_FMT_YUV444P) {
        // Lossless, and as fast as the encoder goes: the screens change a little at a time.
        av_dict_set(&video_options, "lossless", "1", 0);
        av_dict_set(&video_options, "deadline", "realtime", 0);
        av_dict_set(&video_options, "cpu-used", "8", 0);
    } else {
        // Near-lossless at H.264's usual profile, fast; every frame shown at its
        // moment without reordering.
        av_dict_set(&video_options, "preset", "veryfast", 0);
        av_dict_set(&video_options, "crf", "12", 0);
        av_dict_set(&video_options, "profile", "high", 0);
        av_dict_set(&video_options, "bf", "0", 0);
    }
    e.video =
        e.open_codec(e.kind->video_codec, e.video_stream, &video_options, [](AVCodecContext* c, const Encoder& e) {
            c->width = Framebuffer::width * e.scale;
            c->height = Framebuffer::height * e.scale;
            c->pix_fmt = e.kind->pixels;
            c->time_base = AVRational{1, kFramesPerSecond};
            c->framerate = AVRational{kFramesPerSecond, 1};
            c->gop_size = 10 * kFramesPerSecond;  // a point to seek to every ten seconds
            c->color_range = AVCOL_RANGE_MPEG;
            c->colorspace = AVCOL_SPC_SMPTE170M;
            c->color_primaries = AVCOL_PRI_SMPTE170M;
            c->color_trc = AVCOL_TRC_SMPTE170M;
        });
    AVDictionary* audio_options = nullptr;
    e.audio =
        e.open_codec(e.kind->audio_codec, e.audio_stream, &audio_options, [](AVCodecContext* c, const Encoder& e) {
            const AVSampleFormat* formats = c->codec->sample_fmts;
            c->sample_fmt = formats != nullptr ? formats[0] : AV_SAMPLE_FMT_S16;
            for (; formats != nullptr && *formats != AV_SAMPLE_FMT_NONE; ++formats)
                if (*formats == AV_SAMPLE_FMT_S16)
                    c->sample_fmt = AV_SAMPLE_FMT_S16;
            c->sample_rate = kSampleRate;
            av_channel_layout_default(&c->ch_layout, 1);
            c->bit_rate = e.kind->audio_bit_rate;
            c->time_base = AVRational{1, kSampleRate};
        });
    if (e.audio->sample_fmt != AV_SAMPLE_FMT_S16 && e.audio->sample_fmt != AV_SAMPLE_FMT_FLTP)
        throw std::runtime_error(file.string() + ": the " + e.kind->audio_codec +
                                 " encoder takes no sample format made here");

    e.picture = av_frame_alloc();
    e.sound = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.picture == nullptr || e.sound == nullptr || e.packet == nullptr)
        throw std::bad_alloc();
    e.picture->format = e.video->pix_fmt;
    e.picture->width = e.video->width;
    e.picture->height = e.video->height;
    e.check(av_frame_get_buffer(e.picture, 0), "out of memory");
    if (e.audio->frame_size > 0)
        e.sound_frame = e.audio->frame_size;
    e.chunk.reserve(static_cast<std::size_t>(e.sound_frame));
    e.sound->format = e.audio->sample_fmt;
    e.sound->sample_rate = kSampleRate;
    e.check(av_channel_layout_copy(&e.sound->ch_layout, &e.audio->ch_layout), "out of memory");
    e.sound->nb_samples = e.sound_frame;
    e.check(av_frame_get_buffer(e.sound, 0), "out of memory");
    e.check(avformat_write_header(e.format, nullptr), "cannot write");
}

Video::~Video() = default;

// Frame n is what the display shows at from_ + n/60 s: the last screen presented
// before that moment.
void Video::frames_until(Micros at)
{
    Encoder& e = *encoder_;
    const auto moment = [this](std::int64_t n) { return from_ + n * 1'000'000 / kFramesPerSecond; };
    while (moment(frames_) < at) {
        if (shown_changed_) {
            e.draw(shown_);
            shown_changed_ = false;
        }
        e.picture->pts = frames_;
        e.send(e.video, e.video_stream, e.picture);
        ++frames_;
    }
}

// The sound up to `at`, a frame of it at a time: a stretch of any length costs no more
// memory than one frame.
void Video::sound_until(Micros at)
{
    Encoder& e = *encoder_;
    const std::int64_t end = (at - from_) * kSampleRate / 1'000'000;
    while (samples_ < end) {
        const std::size_t before = e.chunk.size();
        const auto count = static_cast<std::size_t>(
            std::min<std::int64_t>(end - samples_, e.sound_frame - static_cast<std::int64_t>(before)));
        e.chunk.resize(before + count);
        e.wave.fill(std::span<std::int16_t>(e.chunk).subspan(before));
        samples_ += static_cast<std::int64_t>(count);
        if (static_cast<int>(e.chunk.size()) == e.sound_frame)
            e.send_sound();
    }
}

// The pictures and the sound up to `at` (nothing changes on the screen or the speaker
// in between), a second at a time and side by side: the file holds them interleaved
// however long a quiet stretch lasts, and a quit is looked for every second of video.
void Video::advance(Micros at)
{
    Encoder& e = *encoder_;
    while (advanced_ < at && !e.quit_asked()) {
        const Micros step = std::min(at, advanced_ + kStep);
        frames_until(step);
        sound_until(step);
        advanced_ = step;
    }
}

void Video::presented(const Framebuffer& frame, Micros at)
{
    if ((to_ && at >= *to_) || encoder_->quitting)
        return;
    advance(at);
    shown_.pixels = frame.pixels;
    shown_changed_ = true;
}

void Video::tone(unsigned hz, Micros at)
{
    if ((to_ && at >= *to_) || encoder_->quitting)
        return;
    advance(at);
    encoder_->wave.start(hz);
}

void Video::silence(Micros at)
{
    if ((to_ && at >= *to_) || encoder_->quitting)
        return;
    advance(at);
    encoder_->wave.stop();
}

void Video::finish(Micros at)
{
    Encoder& e = *encoder_;
    const Micros end = to_ ? std::min(*to_, at) : at;
    if (end <= from_)
        throw std::runtime_error(e.file.string() + ": the run ended at " + std::to_string(at / 1000) +
                                 " ms, before the video's start");
    advance(end);
    if (e.quitting)
        return;
    if (!e.chunk.empty()) {
        // The last sound frame is filled up with silence where the encoder wants whole frames.
        if ((e.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0)
            e.chunk.resize(static_cast<std::size_t>(e.sound_frame), 0);
        e.send_sound();
    }
    e.send(e.video, e.video_stream, nullptr);
    e.send(e.audio, e.audio_stream, nullptr);
    e.check(av_write_trailer(e.format), "cannot write");
    avio_flush(e.io);
    if (e.io->error < 0)
        e.fail("cannot write", e.io->error);
    e.out->commit();
}

}  // namespace replay
