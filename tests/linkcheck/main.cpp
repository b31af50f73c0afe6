// Links every object of the engine library, wanted or not: a function or
// variable defined twice (two files giving one name a body) fails this link,
// where an ordinary link against the archive would quietly take the first.
int main()
{
    return 0;
}
