// Stage plug-in for the orbit stage controller. Its operations arrive with
// the stage plug-ins.
