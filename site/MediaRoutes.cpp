#include "Routes.h"
#include "Site.h"
#include "SiteHelpers.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace site {

namespace {

constexpr size_t kTsPacket = 188;
constexpr uint64_t kTimestampWrap = uint64_t(1) << 33;
// The live window: segments from the current one on, as a live encoder would list them.
constexpr int kWindow = 4;
// How far past the window a player may ask (it may run a little ahead of our clock); older
// segments stay available like a broadcaster's short archive.
constexpr long kAhead = 8;

// One loop of the live stream: MPEG-TS segments made from the same encode, played again and again.
// Each pass is shifted by the loop's length (timestamps, clock references, continuity counters),
// so a player sees one endless stream.
struct LiveLoop {
    std::vector<std::string> segments;
    std::vector<double> durations;
    double length = 0;
    // Per PID, the packets that carry a payload in one pass (each advances the continuity counter).
    std::map<int, long> payloadPackets;
    bool valid = false;
};

struct MediaState {
    std::once_flag once;
    LiveLoop loop;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

int pidOf(const unsigned char *p)
{
    return ((p[1] & 0x1f) << 8) | p[2];
}

bool hasPayload(const unsigned char *p)
{
    return p[3] & 0x10;
}

bool hasAdaptation(const unsigned char *p)
{
    return p[3] & 0x20;
}

uint64_t readTimestamp(const unsigned char *p)
{
    return (uint64_t(p[0] >> 1) & 0x07) << 30 | uint64_t(p[1]) << 22 | uint64_t(p[2] >> 1) << 15 | uint64_t(p[3]) << 7
           | uint64_t(p[4] >> 1);
}

void writeTimestamp(unsigned char *p, uint64_t value)
{
    p[0] = (p[0] & 0xf1) | ((value >> 29) & 0x0e);
    p[1] = (value >> 22) & 0xff;
    p[2] = ((value >> 14) & 0xfe) | 1;
    p[3] = (value >> 7) & 0xff;
    p[4] = ((value << 1) & 0xfe) | 1;
}

void shiftPcr(unsigned char *p, uint64_t offset)
{
    uint64_t base = uint64_t(p[0]) << 25 | uint64_t(p[1]) << 17 | uint64_t(p[2]) << 9 | uint64_t(p[3]) << 1 | (p[4] >> 7);
    base = (base + offset) % kTimestampWrap;
    p[0] = (base >> 25) & 0xff;
    p[1] = (base >> 17) & 0xff;
    p[2] = (base >> 9) & 0xff;
    p[3] = (base >> 1) & 0xff;
    p[4] = (p[4] & 0x7f) | ((base & 1) << 7);
}

// Shifts one segment of the loop to its pass: offset in 90 kHz ticks, pass continuity counters on.
void shiftSegment(std::string &data, uint64_t offset, const std::map<int, long> &passPackets, long pass)
{
    for (size_t at = 0; at + kTsPacket <= data.size(); at += kTsPacket) {
        auto *p = reinterpret_cast<unsigned char *>(&data[at]);
        if (p[0] != 0x47)
            continue;
        const int pid = pidOf(p);
        if (hasPayload(p)) {
            const auto it = passPackets.find(pid);
            const long step = it == passPackets.end() ? 0 : it->second * pass;
            p[3] = (p[3] & 0xf0) | ((p[3] + step) & 0x0f);
        }
        size_t payload = 4;
        if (hasAdaptation(p)) {
            const size_t length = p[4];
            if (length >= 7 && (p[5] & 0x10))
                shiftPcr(p + 6, offset);
            payload = 5 + length;
        }
        // A PES header at the start of a payload: 00 00 01, stream id, length, flags, header length.
        if (!(p[1] & 0x40) || !hasPayload(p) || payload + 14 > kTsPacket)
            continue;
        unsigned char *pes = p + payload;
        if (pes[0] != 0 || pes[1] != 0 || pes[2] != 1)
            continue;
        const int flags = pes[7] >> 6;
        if (flags & 0x2)
            writeTimestamp(pes + 9, (readTimestamp(pes + 9) + offset) % kTimestampWrap);
        if (flags == 0x3 && payload + 19 <= kTsPacket)
            writeTimestamp(pes + 14, (readTimestamp(pes + 14) + offset) % kTimestampWrap);
    }
}

LiveLoop loadLoop(const Site &site)
{
    LiveLoop loop;
    const auto playlist = readDataFile(site, "media/live/loop.m3u8");
    if (!playlist)
        return loop;
    std::istringstream lines(*playlist);
    std::string line;
    double duration = 0;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("#EXTINF:", 0) == 0) {
            duration = std::strtod(line.c_str() + 8, nullptr);
        } else if (!line.empty() && line[0] != '#') {
            const auto data = readDataFile(site, "media/live/" + line);
            if (!data || duration <= 0)
                return {};
            loop.segments.push_back(*data);
            loop.durations.push_back(duration);
            loop.length += duration;
            for (size_t at = 0; at + kTsPacket <= data->size(); at += kTsPacket) {
                const auto *p = reinterpret_cast<const unsigned char *>(data->data() + at);
                if (p[0] == 0x47 && hasPayload(p))
                    ++loop.payloadPackets[pidOf(p)];
            }
        }
    }
    loop.valid = !loop.segments.empty();
    return loop;
}

const LiveLoop &liveLoop(const Site &site, MediaState &state)
{
    std::call_once(state.once, [&] { state.loop = loadLoop(site); });
    return state.loop;
}

// The sequence number of the segment being broadcast now.
long currentSequence(const LiveLoop &loop, const MediaState &state)
{
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - state.start).count();
    const long passes = long(elapsed / loop.length);
    double into = elapsed - passes * loop.length;
    long index = 0;
    while (index + 1 < long(loop.durations.size()) && into >= loop.durations[index]) {
        into -= loop.durations[index];
        ++index;
    }
    return passes * long(loop.segments.size()) + index;
}

void livePlaylist(const Site &site, MediaState &state, httplib::Response &res)
{
    const LiveLoop &loop = liveLoop(site, state);
    if (!loop.valid)
        return sendNotFound(res);
    const long first = currentSequence(loop, state);
    double target = 0;
    for (const double d : loop.durations)
        target = std::max(target, d);
    std::string text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:" + std::to_string(int(target + 0.999))
                       + "\n#EXT-X-MEDIA-SEQUENCE:" + std::to_string(first) + "\n";
    for (long n = first; n < first + kWindow; ++n) {
        char extinf[48];
        std::snprintf(extinf, sizeof extinf, "#EXTINF:%.6f,\n", loop.durations[n % loop.segments.size()]);
        text += extinf + ("segment-" + std::to_string(n) + ".ts\n");
    }
    // No end tag: a live stream has no duration.
    res.status = 200;
    res.set_header("Cache-Control", "no-cache");
    res.set_content(text, "application/vnd.apple.mpegurl");
}

void liveSegment(const Site &site, MediaState &state, const httplib::Request &req, httplib::Response &res)
{
    const LiveLoop &loop = liveLoop(site, state);
    const std::string number = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    if (!loop.valid || number.empty())
        return sendNotFound(res);
    const long n = std::strtol(number.c_str(), nullptr, 10);
    if (n < 0 || n > currentSequence(loop, state) + kWindow + kAhead)
        return sendNotFound(res);
    const long count = long(loop.segments.size());
    const long pass = n / count;
    std::string data = loop.segments[n % count];
    const auto offset = uint64_t(std::llround(loop.length * 90000.0 * double(pass))) % kTimestampWrap;
    shiftSegment(data, offset, loop.payloadPackets, pass);
    res.status = 200;
    res.set_content(data, "video/mp2t");
}

void clip(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::string id = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    const auto data = readDataFile(site, "media/" + id + ".mp4");
    if (!data)
        return sendNotFound(res);
    // Left unset, the status becomes 200, or 206 for a range (a seek) that the server cuts from the
    // content.
    res.set_content(*data, "video/mp4");
}

// How long a slow route holds back: its "seconds" parameter, else until the site stops.
double holdSeconds(const httplib::Request &req)
{
    const std::string text = param(req, "seconds");
    char *end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0)
        return INFINITY;
    return std::min(seconds, 3600.0);
}

// Accepts the request and sends nothing, not even headers, then answers as handler would.
void stallBeforeHeaders(const Site &site, const httplib::Request &req, httplib::Response &res,
                        const std::function<void()> &handler)
{
    if (!site.waitUnlessStopped(holdSeconds(req))) {
        res.status = 503;
        return;
    }
    handler();
}

// The clip of the route's id for a slow answer; nothing, and a 404, when there is none.
std::shared_ptr<const std::string> slowClip(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    const std::string id = req.matches.size() > 1 ? req.matches[1].str() : std::string();
    const auto data = readDataFile(site, "media/" + id + ".mp4");
    if (!data) {
        sendNotFound(res);
        return nullptr;
    }
    return std::make_shared<const std::string>(*data);
}

// The clip's headers at once, then its bytes as pace lets them through: it may wait, and shorten
// the next write; false ends the answer (the site stops).
void serveSlowly(httplib::Response &res, std::shared_ptr<const std::string> clip, std::function<bool(size_t &length)> pace)
{
    res.set_content_provider(clip->size(), "video/mp4", [clip, pace](size_t offset, size_t length, httplib::DataSink &sink) {
        return pace(length) && sink.write(clip->data() + offset, length);
    });
}

// The clip's headers at once; its bytes after the hold.
void stallAfterHeaders(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    if (auto clip = slowClip(site, req, res)) {
        auto held = std::make_shared<bool>(false);
        serveSlowly(res, clip, [&site, hold = holdSeconds(req), held](size_t &) {
            return std::exchange(*held, true) || site.waitUnlessStopped(hold);
        });
    }
}

// The clip's headers at once, then its bytes a few at a time, as over a very poor network.
constexpr size_t kDripBytes = 64;
constexpr double kDripInterval = 0.25;

void drip(const Site &site, const httplib::Request &req, httplib::Response &res)
{
    if (auto clip = slowClip(site, req, res)) {
        serveSlowly(res, clip, [&site](size_t &length) {
            length = std::min(length, kDripBytes);
            return site.waitUnlessStopped(kDripInterval);
        });
    }
}

} // namespace

// The video clips and the live stream's playlist and segments. A clip is served under every
// delivery source the play-source table may choose ("hc" by default, the others by its draw).
//
// Slow servers, for trying the player against them: a clip that stalls before its headers
// ("/media/stalled/<id>.mp4"), one that stalls after them ("/media/headers-only/<id>.mp4"), one that
// drips its bytes (64 every 0.25 s, "/media/drip/<id>.mp4"), and the live stream with segments that
// stall before their headers ("/live/stalled/stream.m3u8"). A stall lasts until the site stops, or
// for the "seconds" of the query (the stalled playlist hands its own on to its segments), after
// which the answer is the normal one.
void registerMediaRoutes(Site &site)
{
    auto state = std::make_shared<MediaState>();
    site.get(R"(/media/(?:hc|ws|cc)/(\d{1,20})\.mp4)", [&site](const httplib::Request &req, httplib::Response &res) {
        clip(site, req, res);
    });
    site.get(R"(/live/stream\.m3u8)", [&site, state](const httplib::Request &, httplib::Response &res) {
        livePlaylist(site, *state, res);
    });
    site.get(R"(/live/segment-(\d{1,9})\.ts)", [&site, state](const httplib::Request &req, httplib::Response &res) {
        liveSegment(site, *state, req, res);
    });

    site.get(R"(/media/stalled/(\d{1,20})\.mp4)", [&site](const httplib::Request &req, httplib::Response &res) {
        stallBeforeHeaders(site, req, res, [&] { clip(site, req, res); });
    });
    site.get(R"(/media/headers-only/(\d{1,20})\.mp4)", [&site](const httplib::Request &req, httplib::Response &res) {
        stallAfterHeaders(site, req, res);
    });
    site.get(R"(/media/drip/(\d{1,20})\.mp4)", [&site](const httplib::Request &req, httplib::Response &res) {
        drip(site, req, res);
    });
    site.get(R"(/live/stalled/stream\.m3u8)", [&site, state](const httplib::Request &req, httplib::Response &res) {
        livePlaylist(site, *state, res);
        // The segments hold as long as the playlist's query says.
        const std::string seconds = param(req, "seconds");
        if (res.status != 200 || seconds.empty())
            return;
        const std::string query = "?seconds=" + httplib::detail::encode_query_param(seconds);
        std::string body;
        size_t from = 0;
        for (size_t at; (at = res.body.find(".ts\n", from)) != std::string::npos; from = at + 3) {
            body.append(res.body, from, at + 3 - from);
            body += query;
        }
        body.append(res.body, from);
        res.set_content(body, "application/vnd.apple.mpegurl");
    });
    site.get(R"(/live/stalled/segment-(\d{1,9})\.ts)", [&site, state](const httplib::Request &req, httplib::Response &res) {
        stallBeforeHeaders(site, req, res, [&] { liveSegment(site, *state, req, res); });
    });
}

} // namespace site
