// The cheapest Windows program: the lower bound of a process start.
int wmain() { return 0; }
