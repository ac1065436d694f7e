// Link probe for one subsystem library: it links every object of the library against only the layers below it,
// so a call into a higher layer fails at link time. It is never run.
int main() { return 0; }
