#pragma once

// A console report that ends with every operation's ratio to the floor of the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace Banco {

// Prints each run as usual, then every operation's time and its ratio to the floor, the run
// named `suelo`; times are in the unit the runs were measured in.
class InformeContraSuelo : public benchmark::ConsoleReporter {
public:
    InformeContraSuelo(std::string suelo, std::string unidad, int decimales)
        : m_suelo(std::move(suelo)), m_unidad(std::move(unidad)), m_decimales(decimales)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                m_tiempos[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const double suelo = m_tiempos[m_suelo];
        std::printf("\n%-40s %12s %10s\n", "operation", m_unidad.c_str(), "x floor");
        for (const auto& [nombre, tiempo] : m_tiempos)
            std::printf("%-40s %12.*f %10.2f\n", nombre.c_str(), m_decimales, tiempo,
                        suelo > 0 ? tiempo / suelo : 0.0);
    }

private:
    std::string m_suelo;
    std::string m_unidad;
    int m_decimales;
    std::map<std::string, double> m_tiempos;
};

} // namespace Banco
