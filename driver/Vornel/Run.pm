package Vornel::Run;
# The state of one run of the driver (vornel.pl), from its command line to
# its end: what the command line asks, the files of the run, and what the
# safety net holds at each moment. The driver's stages take it and change it
# as the run goes on; what a failure or an interrupt must undo is read from
# here.
use strict;
use warnings;

# A run of the command line $command (as the run state records it), before
# its options are read.
sub new {
    my ($class, %given) = @_;
    my $self = {
        # The command line as given, for the run state and the summary.
        command => $given{command},
        # The options handed to the tools: the command line less the driver's own.
        args => [],
        # The driver's own switches (--undo, --recover, --no-backup, --quiet,
        # --progress) that were given.
        mode => {},
        # -DB and -Db as given: the database reaches the tools through the
        # environment, not their arguments.
        database_option => {},
        # The design file (-F) or the element list file (-U), and the
        # extractor that reads it.
        design => undef,
        list => undef,
        extractor => undef,
        # The design file and database as the command line names them, and
        # the file it names, for the failure line until the run has one.
        named => {},
        # The run's identifier, the suffix of its run files.
        ppid => undef,
        # Safety copies are made (no --no-backup).
        backup => 1,
        # --summary-json FILE: where the summary goes, and the summary
        # (Vornel::RunSummary) while it is not written.
        summary_file => undef,
        summary => undef,
        # Ticks of the run's progress go to standard error; the last shown.
        progress => undef,
        progress_shown => undef,
        # The design file's run state (Vornel::SafetyCopies) and lock
        # (Vornel::RunLock) once the design file is known.
        safety => undef,
        lock => undef,
        # The in-progress marker is written: a failure puts the files back.
        marked => 0,
        # The run may have changed the files (the copies are finished).
        changing => 0,
        # The child making the safety copies, and the tool running now (its
        # process group).
        copier => undef,
        running_tool => undef,
        # A tool of the chain was started: its shared objects may be left.
        tools_started => 0,
        # The first interrupting signal.
        interrupt => undef,
        # What a failed run takes away again: the database it made, and the
        # run files of an extraction that did not finish.
        made_database => undef,
        unfinished_run_id => undef,
        # The run's database: its path on SQLite, its URI on PostgreSQL.
        sqlite_database => undef,
        postgres_database => undef,
        # The handles that hold the node numbers of the run's database.
        sqlite_node_lock => undef,
        node_lock => undef,
    };
    return bless $self, $class;
}

# The value of the first tool option spelled exactly $name, or undef.
sub option_value {
    my ($self, $name) = @_;
    my $args = $self->{args};
    for my $i (0 .. $#$args - 1) {
        return $args->[$i + 1] if $args->[$i] eq $name;
    }
    return undef;
}

sub has_option {
    my ($self, $name) = @_;
    return scalar grep { $_ eq $name } @{ $self->{args} };
}

# The run's database as the driver names it: its URI on PostgreSQL, its
# path on SQLite.
sub database { my ($self) = @_; return $self->{postgres_database} // $self->{sqlite_database} }

1;
