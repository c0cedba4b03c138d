// The stop of a console program with an exit status.
#pragma once

namespace tamvok {

// A request to stop the program with an exit status. The programs' mains catch it;
// library code never exits the process itself.
struct ProgramStop {
    int status = 0;
};

}  // namespace tamvok
