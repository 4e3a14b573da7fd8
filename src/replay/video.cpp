#include "replay/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <span>
#include <stdexcept>
#include <string>

#include "platform/dos/replacement.h"
#include "platform/sdl/square_wave.h"

namespace replay {

namespace {

using platform::Framebuffer;
using platform::Micros;

std::string av_message(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The file is written into a staged file beside its place, through these, so that a
// replay that fails leaves an older video whole.
int write_to_fd(void* fd, std::uint8_t* data, int size)  // NOLINT(readability-non-const-parameter): FFmpeg 5.1's signature
{
    int left = size;
    while (left > 0) {
        const auto n = ::write(*static_cast<int*>(fd), data, static_cast<std::size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return AVERROR(n < 0 ? errno : EIO);
        data += n;
        left -= static_cast<int>(n);
    }
    return size;
}

std::int64_t seek_fd(void* fd, std::int64_t offset, int whence)
{
    if (whence == AVSEEK_SIZE)
        return -1;
    const off_t at = ::lseek(*static_cast<int*>(fd), static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : at;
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

}  // namespace

struct Video::Encoder {
    std::filesystem::path file;
    dos::StagedFile staged;
    int scale = 1;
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
    std::vector<std::int16_t> pending;  // samples not yet in a sound frame
    std::int64_t sound_pts = 0;
    bool finished = false;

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
        if (!finished && staged.fd >= 0)
            dos::discard(staged);
    }

    [[noreturn]] void fail(const std::string& what, int code) const
    {
        throw std::runtime_error(file.string() + ": " + what + ": " + av_message(code));
    }
    void check(int code, const char* what) const
    {
        if (code < 0)
            fail(what, code);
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
        const int opened = avcodec_open2(context, codec, options);
        av_dict_free(options);
        if (opened < 0) {
            avcodec_free_context(&context);
            fail(std::string("cannot start the ") + name + " encoder", opened);
        }
        stream = avformat_new_stream(format, nullptr);
        if (stream == nullptr)
            throw std::bad_alloc();
        stream->time_base = context->time_base;
        check(avcodec_parameters_from_context(stream->codecpar, context), "cannot describe a stream");
        return context;
    }

    void send(AVCodecContext* context, AVStream* stream, const AVFrame* frame)
    {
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
        for (int y = 0; y < Framebuffer::height; ++y) {
            const std::uint8_t* row = &screen.pixels[static_cast<std::size_t>(y) * Framebuffer::width];
            for (int copy = 0; copy < scale; ++copy) {
                const std::ptrdiff_t out_y = static_cast<std::ptrdiff_t>(y) * scale + copy;
                std::uint8_t* planes[3] = {picture->data[0] + out_y * picture->linesize[0],
                                           picture->data[1] + out_y * picture->linesize[1],
                                           picture->data[2] + out_y * picture->linesize[2]};
                for (int x = 0; x < Framebuffer::width; ++x) {
                    const Ycc& c = colours[row[x] & 0x0F];
                    for (int k = 0; k < scale; ++k) {
                        *planes[0]++ = c.y;
                        *planes[1]++ = c.cb;
                        *planes[2]++ = c.cr;
                    }
                }
            }
        }
    }

    void send_sound(int samples)
    {
        check(av_frame_make_writable(sound), "out of memory");
        sound->nb_samples = samples;
        std::memcpy(sound->data[0], pending.data(), static_cast<std::size_t>(samples) * sizeof(std::int16_t));
        pending.erase(pending.begin(), pending.begin() + samples);
        sound->pts = sound_pts;
        sound_pts += samples;
        send(audio, audio_stream, sound);
    }
};

Video::Video(const std::filesystem::path& file, Micros from, std::optional<Micros> to, int scale)
    : encoder_(std::make_unique<Encoder>()), from_(from), to_(to)
{
    Encoder& e = *encoder_;
    e.file = file;
    e.scale = scale;
    for (std::size_t c = 0; c < e.colours.size(); ++c)
        e.colours[c] = to_ycc(platform::kPalette[c]);

    // FFmpeg's own chatter (its versions, its notes) is no part of a replay's output.
    av_log_set_level(AV_LOG_ERROR);
    e.staged = dos::stage_beside(file, std::nullopt);
    if (e.staged.fd < 0)
        throw std::runtime_error(file.string() + ": " + std::strerror(errno));
    e.check(avformat_alloc_output_context2(&e.format, nullptr, "webm", nullptr), "cannot make a WebM file");
    constexpr int kBuffer = 64 * 1024;
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
    e.io = avio_alloc_context(buffer, kBuffer, 1, &e.staged.fd, nullptr, write_to_fd, seek_fd);
    if (buffer == nullptr || e.io == nullptr)
        throw std::bad_alloc();
    e.format->pb = e.io;
    // The sound's encoder starts a few milliseconds early (Opus's pre-skip): the whole
    // file is moved to start at 0, the sound and the pictures alike.
    e.format->avoid_negative_ts = AVFMT_AVOID_NEG_TS_MAKE_ZERO;

    AVDictionary* video_options = nullptr;
    // Lossless, and as fast as the encoder goes: the screens change a little at a time.
    av_dict_set(&video_options, "lossless", "1", 0);
    av_dict_set(&video_options, "deadline", "realtime", 0);
    av_dict_set(&video_options, "cpu-used", "8", 0);
    e.video = e.open_codec("libvpx-vp9", e.video_stream, &video_options, [](AVCodecContext* c, const Encoder& e) {
        c->width = Framebuffer::width * e.scale;
        c->height = Framebuffer::height * e.scale;
        c->pix_fmt = AV_PIX_FMT_YUV444P;
        c->time_base = AVRational{1, kFramesPerSecond};
        c->framerate = AVRational{kFramesPerSecond, 1};
        c->gop_size = 10 * kFramesPerSecond;  // a point to seek to every ten seconds
        c->color_range = AVCOL_RANGE_MPEG;
        c->colorspace = AVCOL_SPC_SMPTE170M;
        c->color_primaries = AVCOL_PRI_SMPTE170M;
        c->color_trc = AVCOL_TRC_SMPTE170M;
    });
    AVDictionary* audio_options = nullptr;
    e.audio = e.open_codec("libopus", e.audio_stream, &audio_options, [](AVCodecContext* c, const Encoder&) {
        c->sample_rate = kSampleRate;
        c->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&c->ch_layout, 1);
        c->bit_rate = 64'000;
        c->time_base = AVRational{1, kSampleRate};
    });

    e.picture = av_frame_alloc();
    e.sound = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (e.picture == nullptr || e.sound == nullptr || e.packet == nullptr)
        throw std::bad_alloc();
    e.picture->format = e.video->pix_fmt;
    e.picture->width = e.video->width;
    e.picture->height = e.video->height;
    e.check(av_frame_get_buffer(e.picture, 0), "out of memory");
    e.sound->format = e.audio->sample_fmt;
    e.sound->sample_rate = kSampleRate;
    e.check(av_channel_layout_copy(&e.sound->ch_layout, &e.audio->ch_layout), "out of memory");
    e.sound->nb_samples = e.audio->frame_size;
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

void Video::sound_until(Micros at)
{
    Encoder& e = *encoder_;
    const std::int64_t end = (at - from_) * kSampleRate / 1'000'000;
    if (end <= samples_)
        return;
    const std::size_t before = e.pending.size();
    e.pending.resize(before + static_cast<std::size_t>(end - samples_));
    e.wave.fill(std::span<std::int16_t>(e.pending).subspan(before));
    samples_ = end;
    while (static_cast<int>(e.pending.size()) >= e.audio->frame_size)
        e.send_sound(e.audio->frame_size);
}

void Video::presented(const Framebuffer& frame, Micros at)
{
    if (to_ && at >= *to_)
        return;
    if (at > from_) {
        frames_until(at);
    }
    shown_.pixels = frame.pixels;
    shown_changed_ = true;
}

void Video::tone(unsigned hz, Micros at)
{
    if (to_ && at >= *to_)
        return;
    if (at > from_)
        sound_until(at);
    encoder_->wave.start(hz);
}

void Video::silence(Micros at)
{
    if (to_ && at >= *to_)
        return;
    if (at > from_)
        sound_until(at);
    encoder_->wave.stop();
}

void Video::finish(Micros at)
{
    Encoder& e = *encoder_;
    const Micros end = to_ ? std::min(*to_, at) : at;
    if (end <= from_)
        throw std::runtime_error(e.file.string() + ": the run ended at " + std::to_string(at / 1000) +
                                 " ms, before the video's start");
    frames_until(end);
    sound_until(end);
    if (!e.pending.empty()) {
        // The last sound frame is filled up with silence where the encoder wants whole frames.
        if ((e.audio->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME) == 0)
            e.pending.resize(static_cast<std::size_t>(e.audio->frame_size), 0);
        e.send_sound(static_cast<int>(e.pending.size()));
    }
    e.send(e.video, e.video_stream, nullptr);
    e.send(e.audio, e.audio_stream, nullptr);
    e.check(av_write_trailer(e.format), "cannot write");
    avio_flush(e.io);
    if (e.io->error < 0)
        e.fail("cannot write", e.io->error);
    e.finished = true;
    if (!dos::put_in_place(e.staged, e.file))
        throw std::runtime_error(e.file.string() + ": " + std::strerror(errno));
}

}  // namespace replay
