"""Independent oracle for the search workers' output files."""
