// One balance query without its 500 ms wait: the digest, the URL, the request through the daemon's
// proxy on the program's one transfer handle, and reading the answer. scripts/bench-balance starts
// the daemon and the balance endpoint and passes their addresses in the environment.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "account/Balance.h"
#include "http/HttpClient.h"

namespace {

void BM_BalanceQuery(benchmark::State& State) {
    const char* Proxy = std::getenv("NUVARO_BENCH_PROXY_PORT");
    const char* Base = std::getenv("NUVARO_BENCH_BALANCE_URL");
    const char* Login = std::getenv("NUVARO_BENCH_LOGIN");
    const char* Passwd = std::getenv("NUVARO_BENCH_PASSWD");
    if (!Proxy || !Base || !Login || !Passwd) {
        State.SkipWithError("run through scripts/bench-balance");
        return;
    }
    nuvaro::TCurlGlobal Curl;
    nuvaro::THttpClient Client(15, "");
    const nuvaro::TProxy Via{"127.0.0.1", std::atoi(Proxy)};
    nuvaro::TBalanceRandom Random;
    int64_t Failures = 0;
    for (auto _ : State) {
        const auto Request = nuvaro::BuildBalanceRequest(Base, Login, Passwd, Random.Next());
        const auto Value = nuvaro::ParseBalance(Client.HttpGet(Via, Request.Url));
        if (!Value) ++Failures;
        benchmark::DoNotOptimize(Value);
    }
    State.counters["failures"] = static_cast<double>(Failures);
}
BENCHMARK(BM_BalanceQuery)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
