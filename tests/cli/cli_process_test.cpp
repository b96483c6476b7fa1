// tubrix-cli as a process, as a shell runs it: signals, a full disk, limits
// on file size and memory, and a terminal for the progress line. What the
// program leaves behind (its exit status, its output, temporary files) is
// checked from outside.

#include "test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TUBRIX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TUBRIX_ADDRESS_SANITIZER 1
#endif
#endif

namespace tubrix {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How a child process is started: its standard streams and limits.
struct Launch {
    std::vector<std::string> args = {};
    int in = -1;                                       // the child's standard input; -1: /dev/null
    int out = -1;                                      // its standard output; -1: /dev/null
    std::optional<rlim_t> fileSize = std::nullopt;     // RLIMIT_FSIZE, bytes
    std::optional<rlim_t> addressSpace = std::nullopt; // RLIMIT_AS, bytes
};

struct Ended {
    int status = -1; // the exit status, or -1 when ended by a signal
    int signal = 0;  // the signal that ended it
    std::string err;
};

class CliProcess : public testing::Test {
  protected:
    void SetUp() override
    {
        folder = makeTestFolder("tubrix-cli-process");
        // A write to a pipe whose reader has gone fails here instead of
        // ending the test.
        std::signal(SIGPIPE, SIG_IGN);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Starts tubrix-cli; its standard error goes to a file read at the end.
    pid_t start(const Launch& launch)
    {
        std::vector<std::string> all{TUBRIX_CLI};
        all.insert(all.end(), launch.args.begin(), launch.args.end());
        std::vector<char*> argv;
        for (std::string& arg : all)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const std::string errPath = (folder / "stderr.txt").string();
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Only calls that are safe between fork and exec.
            ::dup2(launch.in >= 0 ? launch.in : null, STDIN_FILENO);
            ::dup2(launch.out >= 0 ? launch.out : null, STDOUT_FILENO);
            ::dup2(err, STDERR_FILENO);
            if (launch.fileSize) {
                const rlimit limit{*launch.fileSize, *launch.fileSize};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            if (launch.addressSpace) {
                const rlimit limit{*launch.addressSpace, *launch.addressSpace};
                ::setrlimit(RLIMIT_AS, &limit);
            }
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(err);
        ::close(null);
        return pid;
    }

    // Waits for the child, `limit` at most (then ends it: a failure).
    Ended wait(pid_t pid, std::chrono::seconds limit = 60s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "tubrix-cli did not end in time";
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(10ms);
        }
        Ended ended;
        if (WIFEXITED(status))
            ended.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            ended.signal = WTERMSIG(status);
        ended.err = read((folder / "stderr.txt").string());
        return ended;
    }

    Ended run(const Launch& launch) { return wait(start(launch)); }

    static std::string read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string write(const std::string& name, const std::string& text)
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string rows(const std::string& name, int count)
    {
        std::string text = "id,method,WN,n,i,Q\n";
        for (int k = 0; k < count; ++k)
            text += "R" + std::to_string(k) + ",1," + std::to_string(600 + k % 9 * 100) + ",0.013,0.2,0.3\n";
        return write(name, text);
    }
    int leftovers() const
    {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().starts_with(".tubrix-");
        return count;
    }

    fs::path folder;
};

// What a pipe into the program carries until it is told to stop.
enum class Feed {
    Nothing,     // a writer that never writes
    BlankLines,  // the header, then blank lines without end
    Rows,        // the header, then rows without end
    RowsThenEnd, // the header and rows; the writer ends with the signal
};

// Every signal ends a run at once, whatever it waits on: Ctrl-C with the
// rows done written, SIGTERM and SIGHUP with the old output left as it was.
// No temporary file is ever left.
TEST_F(CliProcess, SignalsEndARunAsAsked)
{
    const struct {
        const char* name;
        Feed feed;
        int signal;
        int status;
        const char* said;
    } rows[] = {
        {"CtrlCOnAQuietPipe", Feed::Nothing, SIGINT, 130, "stopped by Ctrl-C (SIGINT)"},
        {"CtrlCOnEndlessBlankLines", Feed::BlankLines, SIGINT, 130, "stopped by the user after input line"},
        {"CtrlCOnEndlessRows", Feed::Rows, SIGINT, 130, "rows before it are written"},
        {"CtrlCThatEndsTheWriterToo", Feed::RowsThenEnd, SIGINT, 130, "stopped by the user"},
        {"Terminated", Feed::Rows, SIGTERM, 143, "stopped by SIGTERM after input line"},
        {"TerminalClosed", Feed::Rows, SIGHUP, 129, "stopped by SIGHUP"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string output = write("out.csv", "the old output\n");
        int pipeEnds[2];
        ASSERT_EQ(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const pid_t pid = start({.args = {"batch", "-", "-o", output}, .in = pipeEnds[0]});
        ::close(pipeEnds[0]);
        std::atomic<bool> writing{true};
        std::thread writer([&, feed = row.feed, fd = pipeEnds[1]] {
            const std::string header = "id,method,WN,n,i,Q\n";
            std::string block;
            for (int k = 0; k < 200; ++k)
                block += feed == Feed::BlankLines ? std::string("\n") : std::string("R,1,1000,0.013,0.1,1\n");
            if (feed != Feed::Nothing && ::write(fd, header.data(), header.size()) < 0)
                return;
            while (writing && feed != Feed::Nothing)
                if (::write(fd, block.data(), block.size()) < 0)
                    break;
            while (writing)
                std::this_thread::sleep_for(5ms);
        });
        std::this_thread::sleep_for(500ms);
        ::kill(pid, row.signal);
        if (row.feed == Feed::RowsThenEnd) {
            writing = false;
            writer.join();
            ::close(pipeEnds[1]);
        }
        const auto signalled = std::chrono::steady_clock::now();
        const Ended ended = wait(pid, 20s);
        if (row.feed != Feed::RowsThenEnd) {
            writing = false;
            ::close(pipeEnds[1]);
            writer.join();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - signalled, 10s);
        EXPECT_EQ(ended.status, row.status) << ended.err;
        EXPECT_NE(ended.err.find(row.said), std::string::npos) << ended.err;
        const std::string written = read(output);
        if (row.signal == SIGINT && row.feed != Feed::Nothing) {
            EXPECT_TRUE(written.starts_with("id,method,WN,n,i,Q,status,")) << written.substr(0, 100);
            EXPECT_TRUE(written.ends_with("\r\n")); // whole rows only
        } else {
            EXPECT_EQ(written, "the old output\n");
        }
        EXPECT_EQ(leftovers(), 0);
    }
}

// A full disk or a size limit under the standard output is an error.
TEST_F(CliProcess, OutputThatCannotBeWrittenIsAnError)
{
    const std::string input = rows("in.csv", 5000);
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const std::vector<std::string> commands[] = {
        {"batch", input},
        {"calc", "--method", "1", "WN=1000", "n=0.013", "i=0.1", "Q=1"},
        {"curve", "WN=1000", "n=0.013", "i=0.1"},
    };
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args[0]);
        const Ended ended = run({.args = args, .out = full});
        EXPECT_EQ(ended.status, 2);
        EXPECT_NE(ended.err.find("No space left on device"), std::string::npos) << ended.err;
    }
    ::close(full);

    // Under a limit on file sizes the output is cut where the limit is:
    // said, not taken for a finished run.
    const std::string cut = (folder / "cut.csv").string();
    const int out = ::open(cut.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const Ended limited = run({.args = {"batch", input}, .out = out, .fileSize = 64 * 1024});
    ::close(out);
    EXPECT_EQ(limited.status, 2);
    EXPECT_NE(limited.err.find("File too large"), std::string::npos) << limited.err;
    // With -o the old output stays and nothing else is left.
    const std::string output = write("out.csv", "the old output\n");
    const Ended file = run({.args = {"batch", input, "-o", output}, .fileSize = 64 * 1024});
    EXPECT_EQ(file.status, 2);
    EXPECT_EQ(read(output), "the old output\n");
    EXPECT_EQ(leftovers(), 0);
}

// Under any limit on memory the run ends cleanly: written whole, or exit
// 2 with the old output left and no temporary file; a thread that cannot
// start leaves the work to the others.
TEST_F(CliProcess, AnyMemoryLimitEndsCleanly)
{
#ifdef TUBRIX_ADDRESS_SANITIZER
    GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit lets through";
#else
    const std::string input = rows("in.csv", 5000);
    const std::string reference = (folder / "reference.csv").string();
    ASSERT_EQ(run({.args = {"batch", input, "-o", reference}}).status, 0);
    const std::string expected = read(reference);
    int completed = 0;
    for (rlim_t megabytes = 64; megabytes <= 256; megabytes += 12) {
        SCOPED_TRACE(megabytes);
        const std::string output = write("out.csv", "the old output\n");
        const Ended ended = run({.args = {"batch", input, "-o", output}, .addressSpace = megabytes << 20});
        if (ended.status == 127 && ended.err.find("error while loading shared libraries") != std::string::npos)
            continue; // below what the program's libraries take: it never started
        EXPECT_EQ(ended.signal, 0) << ended.err;
        EXPECT_TRUE(ended.status == 0 || ended.status == 2) << ended.status << " " << ended.err;
        if (ended.status == 0) {
            EXPECT_EQ(read(output), expected);
            ++completed;
        } else {
            EXPECT_NE(ended.err.find("ran out of memory"), std::string::npos) << ended.err;
            EXPECT_EQ(read(output), "the old output\n");
        }
        EXPECT_EQ(leftovers(), 0);
    }
    EXPECT_GT(completed, 0);
#endif
}

// On a terminal the run shows its progress: rows done of the estimated
// total, the rate and the time left. (Under the sanitizers this runs the
// progress path with the checks on.)
TEST_F(CliProcess, ProgressOnATerminal)
{
    const std::string input = rows("in.csv", 60000);
    const std::string output = (folder / "out.csv").string();
    // One thread: long enough for the line to show on a faster machine too.
    std::vector<std::string> all{TUBRIX_CLI, "batch", input, "-o", output, "--threads", "1"};
    std::vector<char*> argv;
    for (std::string& arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    std::string shown;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(terminal, buffer, sizeof buffer);
        if (n > 0)
            shown.append(buffer, static_cast<size_t>(n));
        else if (n == 0 || errno != EINTR)
            break; // the child has closed the terminal (EIO)
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(terminal);
    ASSERT_TRUE(WIFEXITED(status)) << shown;
    EXPECT_EQ(WEXITSTATUS(status), 0) << shown;
    EXPECT_NE(shown.find(" rows/s"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" of about "), std::string::npos) << shown;
    EXPECT_NE(shown.find("60000 rows, 60000 calculated, 0 refused"), std::string::npos) << shown;
}

} // namespace
} // namespace tubrix
