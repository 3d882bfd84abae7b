// Runs a program with its standard output a pipe that takes nothing more: a
// nonblocking (PIPE_NOWAIT) byte pipe, filled, that nobody reads. There
// WriteFile succeeds at once "after writing as many bytes as the buffer
// holds" (Microsoft's page on blocking and nonblocking pipe operations):
// none.
//
//   full_pipe PROGRAM FILE
//
// Exits with the program's status, or 124 where it has not ended within
// 10 s (it is then ended): a program that waits for the pipe to take its
// output would wait for ever.
#include <windows.h>

#include <stdio.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: full_pipe PROGRAM FILE\n");
        return 2;
    }
    char name[64];
    snprintf(name, sizeof name, "\\\\.\\pipe\\full_pipe_%lu", GetCurrentProcessId());
    HANDLE reader = CreateNamedPipeA(name, PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 1, 0,
                                     4096, 0, nullptr);
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE writer = CreateFileA(name, GENERIC_WRITE, 0, &inherited, OPEN_EXISTING, 0, nullptr);
    DWORD mode = PIPE_NOWAIT;
    if (reader == INVALID_HANDLE_VALUE || writer == INVALID_HANDLE_VALUE ||
        SetNamedPipeHandleState(writer, &mode, nullptr, nullptr) == 0) {
        fprintf(stderr, "full_pipe: no nonblocking pipe (error %lu)\n", GetLastError());
        return 2;
    }
    static char block[4096];
    DWORD written = 1;
    for (int i = 0; i < 4096 && written > 0; ++i) {
        if (WriteFile(writer, block, sizeof block, &written, nullptr) == 0) {
            fprintf(stderr, "full_pipe: cannot fill the pipe (error %lu)\n", GetLastError());
            return 2;
        }
    }
    if (written > 0) {
        fprintf(stderr, "full_pipe: the pipe never filled\n");
        return 2;
    }
    static char command[2 * MAX_PATH + 8];
    snprintf(command, sizeof command, "\"%s\" \"%s\"", argv[1], argv[2]);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    start.hStdOutput = writer;
    start.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, command, nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                       &process) == 0) {
        fprintf(stderr, "full_pipe: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 2;
    }
    DWORD status = 124;
    if (WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &status);
    } else {
        TerminateProcess(process.hProcess, 124);
    }
    return static_cast<int>(status);
}
