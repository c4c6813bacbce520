/*
 * Analyses batches of lines on worker threads and writes their results, in queue order, from one
 * writer thread. Submit appends jobs to a deque under lock_. Workers claim jobs front to back
 * through the index claimed_, fill each job's results without the lock, and then publish
 * `finished` and `complete`. The writer drains the front job as its lines become ready and then
 * pops it. Stop makes every thread leave early, and Finish closes the queue and joins the threads.
 */
#include "tools/batch_pipeline.h"

#include <exception>
#include <utility>

#include "tools/console.h"
#include "tools/output_sink.h"

namespace morvexa {

// The queue limit grows with the thread count: 4 threads allow 9 queued batches, counting those
// being analysed and written.
BatchPipeline::BatchPipeline(std::size_t threads, WorkerFactory factory, OutputSink& sink,
                             Console& console)
    : capacity_(2 * threads + 1),
      factory_(std::move(factory)),
      sink_(sink),
      console_(console),
      lineByLine_(sink.LineByLine()) {
    for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
    writer_ = std::thread([this] { Write(); });
}

// After an explicit Finish this only returns failure_, since the workers are joined and cleared
// and the writer is no longer joinable.
BatchPipeline::~BatchPipeline() { Finish(); }

// Only the first reason is kept. All three condition variables are woken so that the reader, the
// workers and the writer each see stopped_ and leave.
void BatchPipeline::Stop(const std::string& reason) {
    if (!stopped_) failure_ = reason;
    stopped_ = true;
    workReady_.notify_all();
    resultReady_.notify_all();
    spaceFree_.notify_all();
}

bool BatchPipeline::Submit(std::unique_ptr<Job> job) {
    // Results are sized before the job is shared, so the worker fills results[i] while the writer
    // reads lower slots, and the vector never reallocates.
    job->results.resize(job->batch.lines.size());
    std::unique_lock<std::mutex> held(lock_);
    spaceFree_.wait(held, [&] { return stopped_ || queue_.size() < capacity_; });
    if (stopped_) return false;
    queue_.push_back(std::move(job));
    workReady_.notify_one();
    return true;
}

bool BatchPipeline::RunInOrder(const std::function<bool(std::string* error)>& write,
                               std::uint64_t bytes) {
    std::unique_lock<std::mutex> held(lock_);
    // The writer thread has nothing to write once the queue is empty, and
    // only the caller adds to it.
    spaceFree_.wait(held, [&] { return stopped_ || queue_.empty(); });
    if (stopped_) return false;
    // The caller's write runs without the lock because the queue is empty, so the workers and the
    // writer are idle.
    held.unlock();
    std::string error;
    const bool ok = write(&error);
    held.lock();
    if (!ok) {
        Stop(error);
        return false;
    }
    // Bytes are added under the lock because the writer also adds to bytesDone_. Progress gets a
    // copy after unlocking.
    bytesDone_ += bytes;
    const std::uint64_t done = bytesDone_;
    held.unlock();
    console_.Progress(done);
    return true;
}

std::string BatchPipeline::Finish() {
    {
        std::lock_guard<std::mutex> held(lock_);
        closed_ = true;
        workReady_.notify_all();
        resultReady_.notify_all();
    }
    // Workers are joined first; the writer then drains what is left and ends once the queue is
    // empty.
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    if (writer_.joinable()) writer_.join();
    return failure_;
}

void BatchPipeline::Work() {
    std::unique_ptr<LineWorker> worker;
    try {
        // The factory runs in this thread, so each analyser is built and used on one thread only.
        worker = factory_();
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> held(lock_);
        Stop(e.what());
        return;
    }
    std::string error;
    for (;;) {
        Job* job = nullptr;
        {
            std::unique_lock<std::mutex> held(lock_);
            workReady_.wait(held, [&] { return stopped_ || closed_ || claimed_ < queue_.size(); });
            // Jobs are claimed from the front in order, so claimed_ is the index of the next
            // unclaimed job.
            if (stopped_ || claimed_ == queue_.size()) return;
            job = queue_[claimed_++].get();
        }
        const std::size_t lines = job->batch.lines.size();
        std::size_t i = 0;
        bool failed = false;
        for (; i < lines; ++i) {
            if (!worker->Process(*job, i, &job->results[i], &error)) {
                failed = true;
                break;
            }
            // Line-by-line sinks get each line as soon as it is ready. Otherwise the lock is taken
            // once per batch instead of once per line.
            if (lineByLine_) {
                std::lock_guard<std::mutex> held(lock_);
                job->finished = i + 1;
                resultReady_.notify_all();
            }
        }
        std::lock_guard<std::mutex> held(lock_);
        // On failure, i is the failing line, so the lines before it are still written.
        job->finished = i;
        job->complete = true;
        if (failed) {
            job->failed = true;
            job->error = error;
        }
        resultReady_.notify_all();
    }
}

void BatchPipeline::Write() {
    // written is a position within the front job; it persists across waits.
    std::size_t written = 0;  // lines of the front job written
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        resultReady_.wait(held, [&] {
            return stopped_ || (closed_ && queue_.empty()) ||
                   (!queue_.empty() && (queue_.front()->complete || queue_.front()->finished > written));
        });
        if (stopped_ || queue_.empty()) return;
        Job& job = *queue_.front();
        const std::size_t ready = job.finished;
        const bool complete = job.complete;
        // The front job is not popped by anyone else, and lines below `ready` are no longer
        // touched by a worker, so they are written without the lock.
        held.unlock();
        bool ok = true;
        for (; written < ready && ok; ++written) {
            ok = sink_.Write(job.results[written]);
            // Swapping with an empty string frees each result as soon as it is written, instead of
            // when the batch is popped.
            std::string().swap(job.results[written]);
        }
        held.lock();
        if (!ok) {
            Stop("write error: " + sink_.Failure());
            return;
        }
        if (!complete) continue;
        if (job.failed) {
            Stop(job.error);
            return;
        }
        bytesDone_ += job.batch.bytes;
        queue_.pop_front();
        // Popping shifts every index down by one, and the popped job had been claimed, so claimed_
        // drops by one to keep pointing at the next unclaimed job.
        --claimed_;
        written = 0;
        spaceFree_.notify_one();
        const std::uint64_t done = bytesDone_;
        held.unlock();
        console_.Progress(done);
        held.lock();
    }
}

}  // namespace morvexa
