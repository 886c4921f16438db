// rpg-host: the headless host program. Usage: rpg-host <host configuration.json>
#include "host/Host.h"
#include "host/HostConfig.h"

#include <cstdio>
#include <string>

// Exit status is 2 for a wrong argument count, 1 for a configuration that does not load, and
// otherwise host::Run's own result. argc counts the program name too.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: rpg-host <host configuration.json>\n");
        return 2;
    }
    std::string error;
    const auto config = host::LoadHostConfig(argv[1], &error);
    if (!config) {
        std::fprintf(stderr, "rpg-host: bad host configuration: %s\n", error.c_str());
        return 1;
    }
    return host::Run(*config);
}
