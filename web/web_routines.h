// The web host's routines (form fields, configuration, URL and HTML texts): attached to the routine table at start-up.
#pragma once

// Gives the rows of the web built-ins their handlers; called once before the
// first run.
void web_routines_attach();
