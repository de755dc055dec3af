// Compiled only to produce the shared precompiled headers of one kind of target.
int main()
{
    return 0;
}
