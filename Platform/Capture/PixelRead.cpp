// Reading pixels into a shared-memory segment of the connection's, or out of a GetImage reply. A
// picture in the reply is written by the server into the socket and read out of it again, which
// costs more than drawing it; in a segment it is written once, where the program reads it.
#include "Platform/Capture/PixelRead.h"

#include "Platform/X11/Connection.h"
#include "Platform/X11/Reply.h"

#include <xcb/shm.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace ulv::Capture {

namespace {

using X11::Connection;
using X11::Deadline;

// Segments are made a power of two large, from this size, so that cards of somewhat different sizes
// share one; up to the largest kept, which holds a whole screen of 1920 x 1080. A larger picture is
// rare enough to take the reply's way rather than hold that much memory.
constexpr std::size_t smallestSegment = std::size_t{256} << 10;
constexpr std::size_t largestSegment = std::size_t{16} << 20;
// Segments kept for reuse; one more is made while they are all in use.
constexpr std::size_t idleKept = 2;

// Memory shared with the server, which writes pixels into it; mapped here to be read only.
struct Segment {
    xcb_shm_seg_t id = 0;
    const std::uint8_t* at = nullptr;
    std::size_t size = 0;
    Segment() = default;
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;
    // The server lets go of its own mapping when told to, or when the connection closes.
    ~Segment() {
        if (at) ::munmap(const_cast<std::uint8_t*>(at), size);
    }
};

void detach(Connection& x, const Segment& s) {
    // Carried out after any picture still asked into it: the server does a client's requests in order.
    xcb_discard_reply(x.raw(), xcb_shm_detach_checked(x.raw(), s.id).sequence);
    xcb_flush(x.raw());
}

std::unique_ptr<Segment> madeSegment(Connection& x, std::size_t size, Deadline deadline) {
    const int fd = ::memfd_create("ulv-capture", MFD_CLOEXEC);
    if (fd < 0) return nullptr;
    void* at = ::ftruncate(fd, static_cast<off_t>(size)) == 0 ? ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0)
                                                             : MAP_FAILED;
    if (at == MAP_FAILED) {
        ::close(fd);
        return nullptr;
    }
    auto s = std::make_unique<Segment>();
    s->at = static_cast<const std::uint8_t*>(at);
    s->size = size;
    s->id = xcb_generate_id(x.raw());
    // xcb closes the descriptor once it is sent, also when it cannot be.
    auto attached = x.check(xcb_shm_attach_fd_checked(x.raw(), s->id, fd, 0), deadline);
    if (!attached) detach(x, *s);  // it may yet be attached, after the deadline
    if (!attached || *attached != 0) return nullptr;
    return s;
}

// The segments of one connection that are not in use.
struct Segments {
    std::mutex lock;
    std::vector<std::unique_ptr<Segment>> idle;

    std::unique_ptr<Segment> take(Connection& x, std::size_t bytes, Deadline deadline) {
        {
            std::lock_guard<std::mutex> guard(lock);
            auto fits = std::find_if(idle.begin(), idle.end(), [&](const auto& s) { return s->size >= bytes; });
            if (fits != idle.end()) {
                auto s = std::move(*fits);
                idle.erase(fits);
                return s;
            }
        }
        return madeSegment(x, std::max(smallestSegment, std::bit_ceil(bytes)), deadline);
    }

    void giveBack(Connection& x, std::unique_ptr<Segment> s) {
        std::lock_guard<std::mutex> guard(lock);
        idle.push_back(std::move(s));
        if (idle.size() <= idleKept) return;
        auto smallest = std::min_element(idle.begin(), idle.end(), [](const auto& a, const auto& b) { return a->size < b->size; });
        detach(x, **smallest);
        idle.erase(smallest);
    }
};

// Only images of 32 bits a pixel are read: what every true-colour server of depth 24 or 32 uses.
bool isWholeWordPixel(xcb_connection_t* c, int depth) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0; xcb_format_next(&f))
        if (f.data->depth == depth) return f.data->bits_per_pixel == 32;
    return false;
}

}  // namespace

struct PixelAsk::Sent {
    Connection& x;
    xcb_drawable_t from = 0;
    Area area;
    Deadline deadline;
    std::optional<std::string> problem;  // known at the asking
    std::shared_ptr<Segments> segments;
    std::unique_ptr<Segment> segment;     // the shared way's, while it is asked into
    unsigned sequence = 0;
    bool read = false;

    Sent(Connection& x, xcb_drawable_t from, const Area& area, Deadline deadline)
        : x(x), from(from), area(area), deadline(deadline) {}

    void askReply() {
        sequence = xcb_get_image(x.raw(), XCB_IMAGE_FORMAT_Z_PIXMAP, from, static_cast<std::int16_t>(area.x),
                                 static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                                 static_cast<std::uint16_t>(area.height), ~0u)
                       .sequence;
        xcb_flush(x.raw());
    }

    void giveBack() {
        if (segment) segments->giveBack(x, std::move(segment));
    }
};

PixelAsk::PixelAsk(Connection& x, std::uint32_t from, const Area& area, int depth, Deadline deadline, Way way)
    : sent_(std::make_unique<Sent>(x, from, area, deadline)) {
    xcb_connection_t* c = x.raw();
    if (!isWholeWordPixel(c, depth)) {
        sent_->problem = "its pixels are of a format that is not read";
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height) * 4;
    if (way == Way::best && x.hasSharedMemory() && bytes <= largestSegment) {
        sent_->segments = x.kept<Segments>([] { return std::make_shared<Segments>(); });
        sent_->segment = sent_->segments->take(x, bytes, deadline);
    }
    if (!sent_->segment) {
        sent_->askReply();
        return;
    }
    sent_->sequence = xcb_shm_get_image(c, from, static_cast<std::int16_t>(area.x), static_cast<std::int16_t>(area.y),
                                        static_cast<std::uint16_t>(area.width), static_cast<std::uint16_t>(area.height),
                                        ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, sent_->segment->id, 0)
                          .sequence;
    xcb_flush(c);
}

PixelAsk::~PixelAsk() {
    if (sent_->problem || sent_->read) return;
    xcb_discard_reply(sent_->x.raw(), sent_->sequence);
    // Carried out after the picture asked into it, as any later one is.
    sent_->giveBack();
}

std::optional<std::string> PixelAsk::read(const PixelUse& use) {
    Sent& s = *sent_;
    if (s.problem) return s.problem;
    if (s.read) return std::string("the picture was read already");
    s.read = true;
    xcb_connection_t* c = s.x.raw();
    if (s.segment) {
        auto shown = X11::reply<xcb_shm_get_image_reply_t>(c, xcb_shm_get_image_cookie_t{s.sequence}, s.deadline);
        if (shown) use(s.segment->at, std::min<std::size_t>(shown->size, s.segment->size));
        s.giveBack();
        if (shown) return std::nullopt;
        if (s.deadline.passed()) return std::string("the server gave no picture in time");
        // The server would not write into the segment: the reply's way instead.
        s.askReply();
    }
    auto image = X11::reply<xcb_get_image_reply_t>(c, xcb_get_image_cookie_t{s.sequence}, s.deadline);
    if (!image) return std::string("the server gave no picture in time");
    use(xcb_get_image_data(image.get()), static_cast<std::size_t>(xcb_get_image_data_length(image.get())));
    return std::nullopt;
}

std::optional<std::string> withPixels(Connection& x, std::uint32_t from, const Area& area, int depth,
                                      Deadline deadline, const PixelUse& use, Way way) {
    return PixelAsk(x, from, area, depth, deadline, way).read(use);
}

std::variant<Image, std::string> readPixels(Connection& x, std::uint32_t from, const Area& area, const Layout& layout,
                                            Deadline deadline, Way way) {
    const bool lsbFirst = xcb_get_setup(x.raw())->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    std::optional<Image> made;
    const auto problem = withPixels(x, from, area, layout.depth, deadline, [&](const std::uint8_t* data, std::size_t length) {
        made = converted(data, length, area.width, area.height, layout.red, layout.green, layout.blue, layout.depth, lsbFirst);
    }, way);
    if (problem) return *problem;
    if (!made) return std::string("the server's picture was short");
    return std::move(*made);
}

}  // namespace ulv::Capture
