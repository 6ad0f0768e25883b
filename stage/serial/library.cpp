// Stage plug-in for controllers driven by user-defined RS-232 command
// templates. Its operations arrive with the stage plug-ins.
