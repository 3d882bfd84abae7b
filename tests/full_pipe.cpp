// Runs PROGRAM on FILE with its standard output a pipe that takes nothing
// more: a nonblocking (PIPE_NOWAIT) byte pipe, filled, that nobody reads.
// WriteFile on it succeeds at once "after writing as many bytes as the
// buffer holds" (Microsoft's page on blocking and nonblocking pipe
// operations): none. Exits with the program's status, or 124 where it has
// not ended within 10 s, when it is ended.
//
//   full_pipe PROGRAM FILE
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    char name[64];
    snprintf(name, sizeof name, "\\\\.\\pipe\\full_pipe_%lu", GetCurrentProcessId());
    HANDLE reader = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0,
                                     4096, 0, nullptr);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE writer = CreateFileA(name, GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    DWORD mode = PIPE_NOWAIT;
    const bool nowait = SetNamedPipeHandleState(writer, &mode, nullptr, nullptr) != 0;
    static char block[4096];
    DWORD written = 1;
    for (int i = 0; nowait && i < 4096 && written > 0; ++i) {
        written = 0;
        (void)WriteFile(writer, block, sizeof block, &written, nullptr);
    }
    static char command[2 * MAX_PATH + 8];
    snprintf(command, sizeof command, "\"%s\" \"%s\"", argc == 3 ? argv[1] : "", argv[argc - 1]);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = writer;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (argc != 3 || reader == INVALID_HANDLE_VALUE || !nowait || written > 0 ||
        CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process) == 0) {
        fprintf(stderr, "full_pipe PROGRAM FILE: no full pipe, or no program (error %lu)\n",
                GetLastError());
        return 2;
    }
    DWORD status = 124;
    if (WaitForSingleObject(process.hProcess, 10000) != WAIT_OBJECT_0 ||
        GetExitCodeProcess(process.hProcess, &status) == 0) {
        TerminateProcess(process.hProcess, 124);
    }
    return static_cast<int>(status);
}
