// The lobby's "GetDocuments" as the client's refresh asks for it, over a real WebSocket on
// loopback, beside a baseline in the same run: a plain echo handler on the same transport.
// Both are round trips measured in wall-clock time (the work happens on the server's io
// thread); the ratio printed at the end is the figure to watch.

#include <benchmark/benchmark.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <cstdio>
#include <memory>
#include <string>

#include "bench/ratio_reporter.h"
#include "core/outgoing_record.h"
#include "engine/log.h"
#include "server/server.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

// One signed-in player's link to an in-process server, read and written synchronously.
class Fixture {
public:
    Fixture() {
        vd::log::SetLevel(vd::log::Level::Warn);
        vd::server::ServerOptions options;
        options.logEvents = false;
        server_ = std::make_unique<vd::server::Server>(options);
        auto& services = server_->services();
        server_->dispatcher().Add("Echo", vd::server::Access::Anyone,
                                  [&services](const vd::server::Call& c) { services.Emit(c.from, "Echo", c.data); });
        if (!server_->Start()) return;

        tcp::resolver resolver(ioc_);
        asio::connect(ws_.next_layer(), resolver.resolve("127.0.0.1", std::to_string(server_->port())));
        ws_.next_layer().set_option(tcp::no_delay(true));
        ws_.handshake("127.0.0.1", "/socket.io/?EIO=3&transport=websocket");
        Read();  // the open packet
        Read();  // "40"
        while (Read().rfind("42[\"Settings\"", 0) != 0) {
        }
        vd::TestObject r;
        r.name = "Bench Player";
        r.email = "9876500001@vandoro.test";
        r.mobile = "9876500001";
        r.deviceID = "bench-device";
        Send("RegisterAvailable", r);
        while (Read().rfind("42[\"VerifyUser\"", 0) != 0) {
        }
        ready_ = true;
    }
    ~Fixture() {
        beast::error_code ignored;
        ws_.next_layer().close(ignored);
        server_->Stop();
    }
    bool ready() const { return ready_; }

    void Send(std::string_view event, const vd::TestObject& record) {
        std::string frame = "42[\"" + std::string(event) + "\",";
        record.AppendJson(frame);
        frame += ']';
        ws_.write(asio::buffer(frame));
    }
    std::string Read() {
        buffer_.clear();
        ws_.read(buffer_);
        return beast::buffers_to_string(buffer_.data());
    }

private:
    std::unique_ptr<vd::server::Server> server_;
    asio::io_context ioc_;
    beast::websocket::stream<tcp::socket> ws_{ioc_};
    beast::flat_buffer buffer_;
    bool ready_ = false;
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// One lobby refresh: the request, then every row up to the closing one.
void GetDocuments(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready()) return state.SkipWithError("the server did not start");
    const vd::TestObject empty;
    std::size_t rows = 0;
    for (auto _ : state) {
        f.Send("GetDocuments", empty);
        for (;;) {
            const std::string frame = f.Read();
            ++rows;
            if (frame.find("\"status\":\"complete\"") != std::string::npos) break;
        }
    }
    state.counters["rows"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(GetDocuments)->UseRealTime();

// The baseline: the same record to a handler that sends it straight back.
void Echo(benchmark::State& state) {
    Fixture& f = Shared();
    if (!f.ready()) return state.SkipWithError("the server did not start");
    const vd::TestObject empty;
    for (auto _ : state) {
        f.Send("Echo", empty);
        benchmark::DoNotOptimize(f.Read());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Echo)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    vd::bench::RatioReporter reporter;
    if (const int status = vd::bench::RunBenchmarks(argc, argv, reporter)) return status;
    if (const double r = reporter.RealTimeRatio("GetDocuments/real_time", "Echo/real_time"); r >= 0)
        std::printf("\nGetDocuments / Echo = %.2f  (one lobby refresh, all rows and the closing one, per echo round trip)\n", r);
    return 0;
}
