#pragma once
// Ratio benchmarks time the engine's work and its plain baseline in
// interleaved rounds: each iteration of the benchmark is one round, in which
// each side runs once untimed (warmed the same way) and then once timed; the
// side that goes first alternates from round to round, so that neither is
// always timed right after the other's work has filled the caches with its
// own data. The printed ratio is the median of the rounds' ratios, which a
// round disturbed by the machine does not move.
//
//     bench::Rounds rounds;
//     for (auto _ : state)
//         rounds.Run([&] { Engine(); }, [&] { Baseline(); });
//     rounds.Report(state, "ratio", kGoal);
//
// A side that must be set up and torn down around its timed part measures
// itself: RunTimed takes callables that answer their own seconds
// (bench::Seconds times a callable).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The wall time of one call.
template <class Work> double Seconds(Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class Rounds {
public:
    // One round of two callables that do their work untimed.
    template <class Engine, class Baseline> void Run(Engine&& engine, Baseline&& baseline) {
        RunTimed([&] { return Seconds(engine); }, [&] { return Seconds(baseline); });
    }

    // One round of two callables that answer the seconds of their timed part.
    template <class Engine, class Baseline> void RunTimed(Engine&& engine, Baseline&& baseline) {
        double engineSeconds = 0.0;
        double baselineSeconds = 0.0;
        auto side = [](auto& work, double& seconds) {
            work(); // the warm-up, untimed
            seconds = work();
        };
        if (m_ratios.size() % 2 == 0) {
            side(engine, engineSeconds);
            side(baseline, baselineSeconds);
        } else {
            side(baseline, baselineSeconds);
            side(engine, engineSeconds);
        }
        m_engineSeconds.push_back(engineSeconds);
        m_baselineSeconds.push_back(baselineSeconds);
        m_ratios.push_back(baselineSeconds > 0.0 ? engineSeconds / baselineSeconds : 0.0);
    }

    // The median of the rounds' ratios (0 before any round).
    double MedianRatio() const { return Median(m_ratios); }
    double MedianEngineSeconds() const { return Median(m_engineSeconds); }
    double MedianBaselineSeconds() const { return Median(m_baselineSeconds); }

    // The median ratio as the counter of the name, its goal beside it as
    // "<name>_goal" ("goal" for "ratio"); answers whether it holds.
    bool Report(benchmark::State& state, const std::string& name, double goal) const {
        const double ratio = MedianRatio();
        state.counters[name] = ratio;
        state.counters[name == "ratio" ? std::string("goal") : name + "_goal"] = goal;
        return ratio <= goal;
    }

private:
    static double Median(std::vector<double> values) {
        if (values.empty())
            return 0.0;
        const size_t middle = values.size() / 2;
        std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle),
                         values.end());
        double median = values[middle];
        if (values.size() % 2 == 0) {
            const double below = *std::max_element(
                values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle));
            median = (median + below) / 2.0;
        }
        return median;
    }

    std::vector<double> m_ratios;
    std::vector<double> m_engineSeconds;
    std::vector<double> m_baselineSeconds;
};

} // namespace bench
