// The resource library holds data only; its tables are generated from the
// text files beside this one. This source gives the library an identity.
extern "C" __attribute__((visibility("default"))) int StvResourceLibraryVersion()
{
    return 1;
}
