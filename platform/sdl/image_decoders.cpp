/*
 * Turns PNG or JPEG bytes held in memory into RGBA pixels, four bytes each, or into a failure
 * text. DecodeImage picks the decoder by the leading bytes; DecodePng and DecodeJpeg each fill a
 * job, run it and release the library's state whatever the outcome. Errors raised by the libraries
 * come back by longjmp into RunPng or RunJpeg, which return false, and the job's step and failure
 * then form the message. The pixel limit is checked right after the header, before memory for the
 * pixels is taken. A picture is handed out only when decoding ran through to the end.
 */
#include "platform/sdl/image_decoders.h"

// clang-format off
#include <cstdio>   // jpeglib.h needs FILE first
#include <csetjmp>
#include <jpeglib.h>
#include <png.h>
// clang-format on

#include <algorithm>
#include <cstring>
#include <vector>

namespace vd {
namespace {

// A progressive JPEG may carry any number of scans, each a pass over the whole picture; real
// pictures use about ten, a hostile one thousands to burn time.
constexpr int kMaxJpegScans = 100;

DecodedImage Failed(std::string why) { return {nullptr, std::move(why)}; }

std::string SizeText(std::uint64_t w, std::uint64_t h) { return std::to_string(w) + "x" + std::to_string(h); }

// ---- PNG ----------------------------------------------------------------------------------------
// Everything the decode changes lives here, outside the function that calls setjmp, so nothing
// that function owns is left indeterminate by libpng's longjmp.
struct PngJob {
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    // Stays at or below size, so size - pos in PngRead can't wrap.
    std::size_t pos = 0;
    DecodeLimits limits;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // The phase under way; it goes into the failure text to tell where decoding stopped.
    const char* step = "reading the header";
    std::string failure;
    std::shared_ptr<Picture> picture;
    std::vector<png_bytep> rows;
};

void PngRead(png_structp png, png_bytep out, png_size_t n) {
    auto& job = *static_cast<PngJob*>(png_get_io_ptr(png));
    // png_error does not return, so the copy below runs only when all n bytes are there.
    if (n > job.size - job.pos) png_error(png, "the data ends early");
    std::memcpy(out, job.bytes + job.pos, n);
    job.pos += n;
}

[[noreturn]] void PngError(png_structp png, png_const_charp message) {
    // Copied before the jump, because libpng may have built the message in a stack buffer that the
    // jump abandons.
    static_cast<PngJob*>(png_get_error_ptr(png))->failure = message ? message : "damaged data";
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}  // ancillary trouble: the pixels still decode

// Text, colour profiles and other extras are skipped unread: nothing here uses them, and a
// compressed text chunk is the usual carrier of a decompression bomb.
constexpr png_byte kSkippedChunks[] = "iCCP\0zTXt\0iTXt\0tEXt\0sPLT\0eXIf\0hIST\0pCAL\0sCAL\0";

bool RunPng(PngJob& job) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_read_fn(job.png, &job, PngRead);
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    // Each name takes four letters and a zero byte. Nine names make 45 bytes, the literal's own
    // terminator makes 46, and 46 / 5 gives the count of 9.
    png_set_keep_unknown_chunks(job.png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, int(sizeof kSkippedChunks / 5));
    png_read_info(job.png, job.info);

    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0;
    png_get_IHDR(job.png, job.info, &width, &height, &depth, &colour, nullptr, nullptr, nullptr);
    // Multiplied in 64 bits, since two 32-bit sides can overflow a 32-bit product.
    if (std::uint64_t{width} * height > job.limits.maxPixels) {
        job.failure = "a picture of " + SizeText(width, height) + " is larger than allowed";
        return false;
    }
    const bool transparency = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    // These steps bring every colour type to 8-bit RGBA. Alpha comes from the file's own channel,
    // from its tRNS chunk, or else from a constant 0xFF filler; adding the filler beside either of
    // the others would break the four-byte pixel.
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job.png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(job.png);
    if (transparency) png_set_tRNS_to_alpha(job.png);
    if (depth == 16) png_set_strip_16(job.png);
    if (!(colour & PNG_COLOR_MASK_COLOR)) png_set_gray_to_rgb(job.png);
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !transparency) png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    // The buffers below are sized for four bytes a pixel, while libpng writes rows of its own
    // computed length, so the two must agree before any row is read.
    if (png_get_rowbytes(job.png, job.info) != std::size_t{width} * 4) {
        job.failure = "an unexpected pixel layout";
        return false;
    }

    job.step = "decoding the pixels";
    job.picture = std::make_shared<Picture>();
    job.picture->width = int(width);
    job.picture->height = int(height);
    std::vector<std::uint8_t>& rgba = job.picture->rgba;
    const std::size_t rowBytes = std::size_t{width} * 4;
    if (png_get_interlace_type(job.png, job.info) != PNG_INTERLACE_NONE) {  // every pass spans every row
        rgba.resize(rowBytes * height);
        job.rows.resize(height);
        // These pointers hold because rgba is not resized again after this.
        for (png_uint_32 y = 0; y < height; ++y) job.rows[y] = rgba.data() + y * rowBytes;
        png_read_image(job.png, job.rows.data());
    } else {
        // Rows are taken into the reserved space as they decode, so a header that promises more
        // than the data holds costs only the rows that came.
        rgba.reserve(rowBytes * height);
        for (png_uint_32 y = 0; y < height; ++y) {
            // The space is already reserved, so growing by a row does not move the earlier ones.
            rgba.resize(rgba.size() + rowBytes);
            png_read_row(job.png, rgba.data() + y * rowBytes, nullptr);
        }
    }
    job.step = "reading the end";
    // Damage after the last row still fails the picture: the error jumps back to setjmp and the
    // decoded pixels are dropped with the job.
    png_read_end(job.png, nullptr);
    return true;
}

// ---- JPEG ---------------------------------------------------------------------------------------
struct JpegJob {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    DecodeLimits limits;
    const char* step = "reading the header";
    std::string failure;
    std::shared_ptr<Picture> picture;
    // One row of ink samples, for CMYK and YCCK files only. It is kept in the job because a
    // longjmp out of RunJpeg would skip a local vector's destructor.
    std::vector<std::uint8_t> cmyk;
};

JpegJob& JobOf(j_common_ptr c) { return *static_cast<JpegJob*>(c->client_data); }

[[noreturn]] void JpegFail(j_common_ptr c) {
    char message[JMSG_LENGTH_MAX] = {};
    c->err->format_message(c, message);
    JobOf(c).failure = message;
    std::longjmp(JobOf(c).jump, 1);
}

// libjpeg reports damaged data as warnings and goes on drawing grey; outside bytes that are
// damaged give no picture instead. Trace messages (level ≥ 0) are dropped.
void JpegMessage(j_common_ptr c, int level) {
    if (level < 0) JpegFail(c);
}

// Replaces libjpeg's default, which prints to stderr.
void JpegQuiet(j_common_ptr) {}

void JpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    // libjpeg calls this repeatedly during its passes, so a file is stopped on reaching scan 101
    // and not after all its scans are read.
    if (d->input_scan_number > kMaxJpegScans) {
        JobOf(c).failure = "more than " + std::to_string(kMaxJpegScans) + " scans";
        std::longjmp(JobOf(c).jump, 1);
    }
}

// The largest power-of-two reduction libjpeg offers that keeps the longer side at `side` or more.
unsigned ShrinkDenominator(unsigned width, unsigned height, int side) {
    if (side <= 0) return 1;
    const unsigned longer = std::max(width, height);
    // Sizes round up, as libjpeg's do. For 1000x600 and a side of 200, d = 8 gives 125, too small,
    // and d = 4 gives 250, so 4 is returned. A picture already smaller than the side gets 1.
    for (unsigned d : {8u, 4u, 2u})
        if ((longer + d - 1) / d >= unsigned(side)) return d;
    return 1;
}

bool RunJpeg(JpegJob& job) {
    j_decompress_ptr cinfo = &job.cinfo;
    cinfo->err = jpeg_std_error(&job.errors);
    job.errors.error_exit = JpegFail;
    job.errors.emit_message = JpegMessage;
    job.errors.output_message = JpegQuiet;
    cinfo->client_data = &job;
    if (setjmp(job.jump)) return false;
    jpeg_create_decompress(cinfo);
    job.progress.progress_monitor = JpegProgress;
    // Creation clears the struct except for err and client_data, so progress can be attached only
    // after it. The error handlers must be in place before it, as creation itself can fail.
    cinfo->progress = &job.progress;
    jpeg_mem_src(cinfo, job.bytes, static_cast<unsigned long>(job.size));
    jpeg_read_header(cinfo, TRUE);
    // Judged on the full size, so a huge picture is refused even if shrinking would make it small.
    if (std::uint64_t{cinfo->image_width} * cinfo->image_height > job.limits.maxPixels) {
        job.failure = "a picture of " + SizeText(cinfo->image_width, cinfo->image_height) + " is larger than allowed";
        return false;
    }
    const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
    // libjpeg converts YCCK to CMYK but not CMYK to RGB, so such files are read as inks and mixed
    // below. The rest arrive as RGBA with alpha already 255.
    cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    cinfo->scale_num = 1;
    cinfo->scale_denom = ShrinkDenominator(cinfo->image_width, cinfo->image_height, job.limits.shrinkToSide);

    job.step = "decoding the pixels";
    jpeg_start_decompress(cinfo);
    if (cinfo->output_components != 4) {
        job.failure = "an unexpected pixel layout";
        return false;
    }
    // The output size is the one after shrinking, not the size in the header.
    const std::size_t w = cinfo->output_width, h = cinfo->output_height;
    job.picture = std::make_shared<Picture>();
    job.picture->width = int(w);
    job.picture->height = int(h);
    job.picture->rgba.reserve(w * h * 4);  // rows are taken in as they decode, as for PNG
    if (cmyk) job.cmyk.resize(w * 4);
    while (cinfo->output_scanline < h) {
        std::vector<std::uint8_t>& rgba = job.picture->rgba;
        rgba.resize(rgba.size() + w * 4);
        // Worked out before the read, which advances output_scanline.
        std::uint8_t* row = rgba.data() + std::size_t(cinfo->output_scanline) * w * 4;
        JSAMPROW target = cmyk ? job.cmyk.data() : row;
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) {
            job.failure = "no scanline came";
            return false;
        }
        if (!cmyk) continue;
        // Four-colour JPEGs store their inks inverted (the Adobe convention every writer follows).
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint8_t* in = &job.cmyk[x * 4];
            const unsigned k = in[3];
            // With inverted inks 255 means no ink, so colour and black simply multiply: 200 with k
            // = 128 gives 25600 / 255 = 100.
            row[x * 4 + 0] = std::uint8_t(in[0] * k / 255);
            row[x * 4 + 1] = std::uint8_t(in[1] * k / 255);
            row[x * 4 + 2] = std::uint8_t(in[2] * k / 255);
            row[x * 4 + 3] = 255;
        }
    }
    job.step = "reading the end";
    jpeg_finish_decompress(cinfo);
    return true;
}

}  // namespace

std::optional<ImageFormat> SniffImageFormat(const std::uint8_t* b, std::size_t size) {
    static constexpr std::uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The size is tested first, so short or empty input is not read past its end.
    if (size >= 8 && std::memcmp(b, kPng, 8) == 0) return ImageFormat::Png;
    if (size >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFormat::Jpeg;
    return std::nullopt;
}

DecodedImage DecodePng(const std::uint8_t* bytes, std::size_t size, const DecodeLimits& limits) {
    PngJob job;
    job.bytes = bytes;
    job.size = size;
    job.limits = limits;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, PngError, PngWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    // When png is null info was never created, so this one test covers both failures.
    if (!job.info) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        return Failed("PNG: the decoder could not start");
    }
    const bool ok = RunPng(job);
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok) return Failed(std::string("PNG: ") + job.step + ": " + job.failure);
    return {std::move(job.picture), {}};
}

DecodedImage DecodeJpeg(const std::uint8_t* bytes, std::size_t size, const DecodeLimits& limits) {
    auto job = std::make_unique<JpegJob>();
    job->bytes = bytes;
    job->size = size;
    job->limits = limits;
    const bool ok = RunJpeg(*job);
    // Needed after success and failure alike. The struct starts zeroed, so this also works when
    // creation failed before it had allocated anything.
    jpeg_destroy_decompress(&job->cinfo);
    if (!ok) return Failed(std::string("JPEG: ") + job->step + ": " + job->failure);
    return {std::move(job->picture), {}};
}

DecodedImage DecodeImage(const std::uint8_t* bytes, std::size_t size, const DecodeLimits& limits) {
    // Unrecognised bytes become -1, which matches neither case and falls through to the failure
    // below.
    switch (SniffImageFormat(bytes, size).value_or(ImageFormat(-1))) {
        case ImageFormat::Png: return DecodePng(bytes, size, limits);
        case ImageFormat::Jpeg: return DecodeJpeg(bytes, size, limits);
    }
    return Failed(size == 0 ? "no bytes" : "neither a PNG nor a JPEG");
}

}  // namespace vd
