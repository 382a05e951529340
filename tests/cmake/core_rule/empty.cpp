// Nothing: the fixture's libraries need one source each.
