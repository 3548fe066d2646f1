#pragma once

#include "BenchLoad.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

// BENCH_LOAD's busy threads in a child process of their own, for a row that counts its own
// process's CPU time: the busy threads press on it as on any other, but are not counted. Start it
// before any thread does (it forks).
class BenchLoadProcess {
public:
    BenchLoadProcess()
    {
        if (BenchLoad::requested() == 0)
            return;
        const pid_t parent = getpid();
        m_child = fork();
        if (m_child == 0) {
            // Ends with the benchmark, however that ends.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(0);
            BenchLoad load;
            for (;;)
                pause();
        }
    }

    ~BenchLoadProcess()
    {
        if (m_child <= 0)
            return;
        kill(m_child, SIGKILL);
        waitpid(m_child, nullptr, 0);
    }

    BenchLoadProcess(const BenchLoadProcess&) = delete;
    BenchLoadProcess& operator=(const BenchLoadProcess&) = delete;

    int threads() const { return m_child > 0 ? BenchLoad::requested() : 0; }

private:
    pid_t m_child = -1;
};
