// The run's services wired to their owners: procedure frames, the variable store and the SET record.
#pragma once

// Installs the real procedure levels, variable names, SET record and
// variable cells behind the run's services; called once as a run starts.
void run_wire_services();
