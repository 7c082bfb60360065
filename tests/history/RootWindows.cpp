namespace nuvaro {

// Windows gives a file to another user only with privileges these tests do not ask for.
bool RunsAsRoot() {
    return false;
}

}  // namespace nuvaro
