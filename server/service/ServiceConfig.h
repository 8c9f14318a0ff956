#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace server {

// Outgoing mail. With an empty host, mail is written into <dataDir>/outbox/ as .eml files.
struct SmtpConfig {
    std::string host;
    int port = 25;
    std::string user;      // empty: no AUTH
    std::string password;  // a secret: from the config file or QUIBBIX_SMTP_PASSWORD, never logged
    std::string from = "Quibbix <no-reply@quibbix.invalid>";
};

struct LimitsConfig {
    std::size_t maxBodyBytes = 1 << 20;    // every request body except uploads
    std::size_t maxUploadBytes = 2 << 20;  // one uploaded file
    std::size_t maxFrameBytes = 1 << 20;   // one WebSocket message, both ways
    int maxConnections = 10000;            // open TCP connections (HTTP and WebSocket)
    int sessionDays = 30;                  // a session ends this long after its last use
    int maxPendingPushes = 100;            // per device, while it is not connected
    int pendingPushDays = 7;
    int resetLinkMinutes = 1440;
};

// Attempts per window; 0 switches a limit off (load tests).
struct RateLimitConfig {
    int signInPerMinutePerAccount = 10;  // password sign-ins per e-mail address or user name
    int signInPerMinutePerClient = 300;  // every sign-in per client address
    int passwordPerMinutePerClient = 30;  // password sign-ins per client address, across all names
    int resetPerHourPerAddress = 5;      // reset mails per e-mail address
    int resetPerHourPerClient = 30;      // reset requests per client address
    int pushesPerMinutePerSender = 30;   // push posts per signed-in sender
    int chatPerMinutePerSender = 30;     // chat messages per author, to anyone
    int eventsPerMinutePerSender = 60;   // general events per sender, to anyone
};

// argon2id cost; the defaults are libsodium's "interactive" level. Stored hashes carry their
// own cost, so changing these keeps old passwords working.
struct PasswordHashConfig {
    unsigned long long opsLimit = 2;
    std::size_t memLimitBytes = 64ull << 20;
    // Called before each hash or check that a request makes; empty in production. Tests hold it
    // to keep sign-ins inside the hashing step.
    std::function<void()> beforeEach;
};

// What the service tells the app at sign-in ("read/getInitialDataNew"). The environment
// variables QUIBBIX_MESSAGES_VERSION, QUIBBIX_ANDROID_VERSION and QUIBBIX_LEAD_ERROR override
// these when set.
struct ClientConfig {
    int messagesVersion = 1;          // the news version: the app shows news newer than it has seen
    int androidVersion = 1;           // the lowest app version still allowed to play
    std::string leadError = "false";  // the text of "@leadError"
};

// The computer players the service plays itself: ordinary accounts, found by search, on the
// leaderboards, marked as computer players in their profile.
struct BotPlayerConfig {
    std::string name;   // the account's name, its key: a renamed entry is a new player
    std::string level;  // "Easy" or "Hard"
};

struct BotsConfig {
    bool enabled = true;  // off: invitations to them are declined and nobody is paired with them
    std::vector<BotPlayerConfig> players = {{"Bot Easy", "Easy"}, {"Bot Hard", "Hard"}};
    int minDelaySeconds = 2;  // a computer player's turn follows the opponent's after a delay
    int maxDelaySeconds = 6;  // drawn between these two (0 and 0 in tests)
    int randomWaitSeconds = 30;  // a random-match seeker waiting this long gets one; 0: never
};

struct ServiceConfig {
    std::string listen = "127.0.0.1:8765";  // host:port; port 0 binds any free port
    std::string databaseUrl;                // "" -> "sqlite:<dataDir>/quibbix.db"
    std::string databaseSchema;             // PostgreSQL: work in this schema (created if missing)
    std::string dataDir = "quibbix-data";   // files/, outbox/ and the default database
    int threads = 0;                        // request workers; 0 -> one per core (at least 2)
    int networkThreads = 2;                 // threads that only read, parse and write
    int passwordThreads = 2;                // password hashing, apart from every other request
    std::size_t queueLimit = 1000;          // requests waiting for a worker; more answer 503
    std::size_t passwordQueueLimit = 16;    // password requests waiting for a hashing thread
    std::string publicUrl;                  // base of links in mails; "" -> http://<bound address>
    // The app id that push posts must carry. The default is the one the client's settings ship
    // with for the local service; deployments set their own.
    std::string pushAppId = "9f1c2a4e-7b3d-4c59-a8e2-5d6f0b1c3e47";
    std::string logLevel = "info";
    SmtpConfig smtp;
    LimitsConfig limits;
    RateLimitConfig rateLimits;
    PasswordHashConfig passwordHash;
    ClientConfig client;
    BotsConfig bots;
    // How often a periodic task runs, by its name, instead of the interval it was registered
    // with (settings table [tasks]); a name no task has stops the start.
    std::map<std::string, int> taskSeconds;
    // Milliseconds since the Unix epoch (UTC). Empty: the system clock. Tests set their own.
    std::function<std::int64_t()> clock;

    std::string EffectiveDatabaseUrl() const;
    std::int64_t Now() const;
};

}  // namespace server
