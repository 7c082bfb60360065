#include "process/DaemonJobWindows.h"

#include <windows.h>

#include <utility>

namespace nuvaro {

namespace {

// A job whose last handle, closed by the shell's end of whatever kind, ends all its processes.
HANDLE MakeKillingJob() {
    HANDLE Job = CreateJobObjectA(nullptr, nullptr);
    if (Job == nullptr) return nullptr;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION Limits{};
    Limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(Job, JobObjectExtendedLimitInformation, &Limits, sizeof Limits)) {
        CloseHandle(Job);
        return nullptr;
    }
    return Job;
}

}  // namespace

TDaemonJob::TDaemonJob(std::string DaemonPath) : Path(std::move(DaemonPath)) {}

TDaemonJob::~TDaemonJob() {
    Stop();
}

bool TDaemonJob::Start() {
    Stop();
    Error = 0;
    const HANDLE NewJob = MakeKillingJob();
    if (NewJob == nullptr) {
        Error = GetLastError();
        return false;
    }
    STARTUPINFOA Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESHOWWINDOW;
    Startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION Started{};
    std::string CommandLine = "\"" + Path + "\"";
    // Suspended until it is in the job, so that nothing it starts can escape the job.
    if (!CreateProcessA(Path.c_str(), CommandLine.data(), nullptr, nullptr, FALSE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW | HIGH_PRIORITY_CLASS, nullptr, nullptr,
                        &Startup, &Started)) {
        Error = GetLastError();
        CloseHandle(NewJob);
        return false;
    }
    if (!AssignProcessToJobObject(NewJob, Started.hProcess)) {
        Error = GetLastError();
        TerminateProcess(Started.hProcess, 1);
        WaitForSingleObject(Started.hProcess, INFINITE);
        CloseHandle(Started.hThread);
        CloseHandle(Started.hProcess);
        CloseHandle(NewJob);
        return false;
    }
    // Said again once it exists: some systems drop the class given at creation. A class that
    // cannot be raised is no failure.
    SetPriorityClass(Started.hProcess, HIGH_PRIORITY_CLASS);
    ResumeThread(Started.hThread);
    CloseHandle(Started.hThread);
    Job = NewJob;
    Process = Started.hProcess;
    ProcessId = Started.dwProcessId;
    return true;
}

void TDaemonJob::Stop() {
    if (Process == nullptr) return;
    TerminateProcess(Process, 1);
    TerminateJobObject(Job, 1);
    // Termination is asynchronous; a process that cannot end at once must not hang the shell,
    // and closing the job's handle below ends it all the same.
    WaitForSingleObject(Process, 2000);
    Forget();
}

bool TDaemonJob::ReapIfExited() {
    if (Process == nullptr || WaitForSingleObject(Process, 0) != WAIT_OBJECT_0) return false;
    DWORD Code = 0;
    ExitCode = GetExitCodeProcess(Process, &Code) ? Code : 0;
    TerminateJobObject(Job, 1);
    Forget();
    return true;
}

void TDaemonJob::Forget() {
    CloseHandle(Process);
    CloseHandle(Job);
    Process = nullptr;
    Job = nullptr;
    ProcessId = 0;
}

}  // namespace nuvaro
