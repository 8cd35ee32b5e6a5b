// SPDX-License-Identifier: GPL-3.0-or-later
// A small XSMP session manager for the system tests: it takes clients on a local ICE socket, sends
// them the messages a desktop's session manager sends, one per line read from a FIFO, and prints
// what they answer, one line each.
//
//   session_manager ADDRESS_FILE COMMAND_FIFO
//
// It writes the SESSION_MANAGER value to ADDRESS_FILE once it listens. Commands: checkpoint,
// checkpoint-interact, shutdown, shutdown-interact (a save-yourself without or with interaction),
// cancel (ShutdownCancelled) and die. It prints: listening, registered, interact-request,
// interact-done cancel=N, save-yourself-done success=N, closed.
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

// Waits in one poll loop for commands from the FIFO, new connections and messages from connected
// clients. NewClient hands the library the callbacks, which then run inside IceProcessMessages and
// print what a client said. RunCommand works the other way, turning a command line into a message
// to the registered client. The two directions meet in the shared state: the client to address,
// whether a shutdown is under way, and the table of open connections that main polls.
// SmsInitialize has to come before listening, so that the protocol is known when a client
// connects.
enum { kMaxConnections = 8 };

// NULL marks a free slot. Accept fills slots; whoever closes a connection must clear its slot, or
// main would go on polling a freed object.
static IceConn connections[kMaxConnections];
// The client that registered last; commands go to it alone, and a later registration replaces it.
static SmsConn client;
// Set by RunCommand for the latest save and read when the client reports that save done.
static int inShutdown;

// Flushes after each line, because a test reading through a pipe waits for it.
static void Say(const char* line)
{
    printf("%s\n", line);
    fflush(stdout);
}

// Local connections only: the test's own clients.
static Bool LocalOnly(char* host)
{
    return strncmp(host, "local/", 6) == 0 || strncmp(host, "unix/", 5) == 0;
}

// Each client gets a fresh ID, even one that names a previous ID; that one is only freed, and free
// accepts NULL. The nonzero result tells the library that the registration was accepted.
static Status RegisterClient(SmsConn conn, SmPointer data, char* previousId)
{
    (void)data;
    char* id = SmsGenerateClientID(conn);
    SmsRegisterClientReply(conn, id);
    free(id);
    free(previousId);
    client = conn;
    Say("registered");
    return 1;
}

// Permission is given at once, without queueing clients behind one another as they ask.
static void InteractRequest(SmsConn conn, SmPointer data, int dialogType)
{
    (void)data;
    (void)dialogType;
    Say("interact-request");
    SmsInteract(conn);
}

// A client's wish to cancel is only printed; the test answers it with the cancel command if it
// wants to.
static void InteractDone(SmsConn conn, SmPointer data, Bool cancelShutdown)
{
    (void)conn;
    (void)data;
    printf("interact-done cancel=%d\n", cancelShutdown ? 1 : 0);
    fflush(stdout);
}

// Saves start only from RunCommand, so a client's own request for one is taken and ignored.
static void SaveYourselfRequest(
    SmsConn conn, SmPointer data, int saveType, Bool shutdown, int interactStyle, Bool fast, Bool global)
{
    (void)conn;
    (void)data;
    (void)saveType;
    (void)shutdown;
    (void)interactStyle;
    (void)fast;
    (void)global;
}

// Phase 2 is granted immediately, without waiting for other clients to finish their first phase.
static void SaveYourselfPhase2Request(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsSaveYourselfPhase2(conn);
}

static void SaveYourselfDone(SmsConn conn, SmPointer data, Bool success)
{
    (void)data;
    printf("save-yourself-done success=%d\n", success ? 1 : 0);
    fflush(stdout);
    // A checkpoint ends here; a shutdown waits for the test's die or cancel.
    if (!inShutdown)
        SmsSaveComplete(conn);
}

static void CloseConnection(SmsConn conn, SmPointer data, int count, char** reasons)
{
    (void)data;
    SmFreeReasons(count, reasons);
    // The ICE connection must be fetched before SmsCleanUp frees conn. Turning shutdown
    // negotiation off lets the close below take effect without asking the client first.
    IceConn ice = SmsGetIceConnection(conn);
    SmsCleanUp(conn);
    IceSetShutdownNegotiation(ice, False);
    IceCloseConnection(ice);
    for (int i = 0; i < kMaxConnections; ++i) {
        if (connections[i] == ice)
            connections[i] = NULL;
    }
    if (conn == client)
        client = NULL;
    Say("closed");
}

// The callback owns the array and each property in it. Nothing is stored, which is why
// GetProperties answers with an empty list.
static void SetProperties(SmsConn conn, SmPointer data, int count, SmProp** properties)
{
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        SmFreeProperty(properties[i]);
    free(properties);
}

// The names belong to the callback as well and are freed, there being no stored properties to
// delete.
static void DeleteProperties(SmsConn conn, SmPointer data, int count, char** names)
{
    (void)conn;
    (void)data;
    for (int i = 0; i < count; ++i)
        free(names[i]);
    free(names);
}

static void GetProperties(SmsConn conn, SmPointer data)
{
    (void)data;
    SmsReturnProperties(conn, 0, NULL);
}

static Status NewClient(SmsConn conn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char** failure)
{
    (void)conn;
    (void)data;
    (void)failure;
    // Clearing the structure leaves each client_data pointer NULL, so the callbacks ignore their
    // data argument. A callback added here also needs its bit in the mask below.
    memset(callbacks, 0, sizeof *callbacks);
    callbacks->register_client.callback = RegisterClient;
    callbacks->interact_request.callback = InteractRequest;
    callbacks->interact_done.callback = InteractDone;
    callbacks->save_yourself_request.callback = SaveYourselfRequest;
    callbacks->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    callbacks->save_yourself_done.callback = SaveYourselfDone;
    callbacks->close_connection.callback = CloseConnection;
    callbacks->set_properties.callback = SetProperties;
    callbacks->delete_properties.callback = DeleteProperties;
    callbacks->get_properties.callback = GetProperties;
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask
        | SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask
        | SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask
        | SmsGetPropertiesProcMask;
    return 1;
}

static void RunCommand(const char* command)
{
    if (!client) {
        Say("no-client");
        return;
    }
    // Commands are told apart by prefix: "shutdown-interact" gives shutdown 1 and interact 1,
    // while plain "checkpoint" gives 0 and 0.
    const int shutdown = strncmp(command, "shutdown", 8) == 0;
    const int interact = strstr(command, "-interact") != NULL;
    if (shutdown || strncmp(command, "checkpoint", 10) == 0) {
        inShutdown = shutdown;
        SmsSaveYourself(
            client, SmSaveBoth, shutdown ? True : False, interact ? SmInteractStyleAny : SmInteractStyleNone, False);
    } else if (strcmp(command, "cancel") == 0) {
        inShutdown = 0;
        SmsShutdownCancelled(client);
    } else if (strcmp(command, "die") == 0) {
        SmsDie(client);
    } else {
        Say("unknown-command");
    }
    // Sends whatever ICE still buffers before main goes back to waiting in poll.
    IceFlush(SmsGetIceConnection(client));
}

static void Accept(IceListenObj listener)
{
    IceAcceptStatus status;
    IceConn ice = IceAcceptConnection(listener, &status);
    if (!ice || status != IceAcceptSuccess)
        return;
    IceConnectStatus connect;
    // The handshake is finished here, so the main loop serves nothing else until the client is
    // accepted or refused.
    while ((connect = IceConnectionStatus(ice)) == IceConnectPending)
        IceProcessMessages(ice, NULL, NULL);
    if (connect != IceConnectAccepted) {
        IceCloseConnection(ice);
        return;
    }
    // Takes the first free slot; with all eight in use, the new connection is closed again.
    for (int i = 0; i < kMaxConnections; ++i) {
        if (!connections[i]) {
            connections[i] = ice;
            return;
        }
    }
    IceCloseConnection(ice);
}

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s ADDRESS_FILE COMMAND_FIFO\n", argv[0]);
        return 2;
    }
    char error[256] = "";
    if (!SmsInitialize("belvane-test", "1.0", NewClient, NULL, LocalOnly, sizeof error, error)) {
        fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = NULL;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error)) {
        fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    // The local socket only: nothing from the network.
    IceListenObj local[8];
    int locals = 0;
    // Listeners that are not copied to local are neither polled nor named in the address file.
    for (int i = 0; i < count && locals < 8; ++i) {
        char* address = IceGetListenConnectionString(listeners[i]);
        if (strncmp(address, "local/", 6) == 0 || strncmp(address, "unix/", 5) == 0)
            local[locals++] = listeners[i];
        free(address);
        IceSetHostBasedAuthProc(listeners[i], LocalOnly);
    }
    if (locals == 0) {
        fprintf(stderr, "session_manager: no local ICE socket\n");
        return 1;
    }
    char* address = IceComposeNetworkIdList(locals, local);
    // Opening the FIFO for writing too means that open does not wait for a writer, and that poll
    // does not report a hang-up each time a test closes its end.
    const int commands = open(argv[2], O_RDWR | O_CLOEXEC);
    if (commands < 0) {
        perror("session_manager: the command FIFO");
        return 1;
    }
    // Written only once the sockets listen and the FIFO is open, so a test that reads the address
    // can use both. Checking fclose catches errors that appear when the buffer is written out.
    FILE* file = fopen(argv[1], "w");
    if (!file || fprintf(file, "%s\n", address) < 0 || fclose(file) != 0) {
        perror("session_manager: the address file");
        return 1;
    }
    free(address);
    Say("listening");

    char line[256];
    size_t filled = 0;
    for (;;) {
        // Entry 0 is the FIFO, then come the listeners, then the open connections. With one
        // listener, connections begin at entry 2.
        struct pollfd fds[1 + 8 + kMaxConnections];
        int n = 0;
        fds[n++] = (struct pollfd) { .fd = commands, .events = POLLIN };
        for (int i = 0; i < locals; ++i)
            fds[n++] = (struct pollfd) { .fd = IceGetListenConnectionNumber(local[i]), .events = POLLIN };
        for (int i = 0; i < kMaxConnections; ++i) {
            if (connections[i])
                fds[n++] = (struct pollfd) { .fd = IceConnectionNumber(connections[i]), .events = POLLIN };
        }
        // An interrupted poll is simply repeated.
        if (poll(fds, (nfds_t)n, -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const ssize_t got = read(commands, line + filled, sizeof line - 1 - filled);
            if (got > 0)
                filled += (size_t)got;
            char* end;
            // One read may bring several commands or part of one. From "checkpoint\ndi", 13 bytes,
            // the first 11 are run and removed, and "di" stays at the front until its rest
            // arrives.
            while ((end = memchr(line, '\n', filled))) {
                *end = '\0';
                RunCommand(line);
                filled -= (size_t)(end + 1 - line);
                memmove(line, end + 1, filled);
            }
            // A full buffer without a newline is dropped; otherwise the next read would have no
            // room and the loop would never get further.
            if (filled == sizeof line - 1)
                filled = 0;
        }
        for (int i = 0; i < locals; ++i) {
            if (fds[1 + i].revents & POLLIN)
                Accept(local[i]);
        }
        // n predates Accept, so a connection accepted in this round waits for the next poll.
        for (int i = 1 + locals; i < n; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            // Free slots are skipped when fds is filled, so an entry's index does not give its
            // slot; the descriptor does. A slot cleared since the poll finds no match.
            for (int c = 0; c < kMaxConnections; ++c) {
                if (connections[c] && IceConnectionNumber(connections[c]) == fds[i].fd) {
                    // An orderly close has already gone through CloseConnection, which cleared the
                    // slot, so only a broken connection is closed here.
                    if (IceProcessMessages(connections[c], NULL, NULL) == IceProcessMessagesIOError) {
                        IceCloseConnection(connections[c]);
                        connections[c] = NULL;
                        Say("closed");
                    }
                    break;
                }
            }
        }
    }
}
