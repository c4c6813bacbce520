// Analysis of batches of lines on several threads, written in input order.
// The reader (the caller of Submit) waits while the queue holds its limit
// of batches, so memory stays bounded; each worker owns its analyser; one
// writer thread writes each batch's lines as soon as they and every earlier
// line are done. The output is the same for every number of threads.
#ifndef MORVEXA_TOOLS_BATCH_PIPELINE_H
#define MORVEXA_TOOLS_BATCH_PIPELINE_H

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/input_lines.h"

namespace morvexa {

class Console;
class OutputSink;

// A batch on its way through the pipeline.
struct Job {
    LineBatch batch;
    const std::string* inputName = nullptr;
    bool gbk = false;
    std::vector<std::string> results;  // the output of each line
    // Guarded by the pipeline's lock:
    std::size_t finished = 0;  // lines whose results are ready
    bool complete = false;
    bool failed = false;  // the line at `finished` failed with `error`
    std::string error;
};

// The work of one thread: fills job.results[i] for line i; false with the
// message in *error when the line fails (the analysis then stops there).
class LineWorker {
public:
    virtual ~LineWorker() = default;
    virtual bool Process(const Job& job, std::size_t line, std::string* result, std::string* error) = 0;
};

class BatchPipeline {
public:
    // Makes one worker per thread (in that thread); a factory that throws
    // std::exception stops the analysis with its message.
    using WorkerFactory = std::function<std::unique_ptr<LineWorker>()>;

    BatchPipeline(std::size_t threads, WorkerFactory factory, OutputSink& sink, Console& console);
    ~BatchPipeline();
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;

    // Queues a batch, waiting while the queue is full. False when the
    // analysis has stopped (a failed line or write); the batch is dropped.
    bool Submit(std::unique_ptr<Job> job);

    // Waits until every queued line is written, then runs `write`, which
    // writes to the sink itself (no other write runs meanwhile), and counts
    // `bytes` of input as done. `write` returns false with a message when
    // the analysis must stop. False when the analysis has stopped (before or
    // by `write`).
    bool RunInOrder(const std::function<bool(std::string* error)>& write, std::uint64_t bytes);

    // Waits until every queued line is written and the threads end. The
    // first failure ("reason"), or empty.
    std::string Finish();

private:
    void Work();
    void Write();
    void Stop(const std::string& reason);  // with lock_ held

    const std::size_t capacity_;
    WorkerFactory factory_;
    OutputSink& sink_;
    Console& console_;
    const bool lineByLine_;

    std::mutex lock_;
    std::condition_variable workReady_, resultReady_, spaceFree_;
    std::deque<std::unique_ptr<Job>> queue_;  // in input order; front is written next
    std::size_t claimed_ = 0;                 // jobs of queue_ taken by workers
    bool closed_ = false, stopped_ = false;
    std::string failure_;
    std::uint64_t bytesDone_ = 0;
    std::vector<std::thread> threads_;
    std::thread writer_;
};

}  // namespace morvexa

#endif
