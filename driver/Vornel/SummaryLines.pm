package Vornel::SummaryLines;
# vornel-batch --summary-json FILE: one JSON object a design file, each on a
# line of its own, appended as each run ends, so that a batch cut short keeps
# the lines of the runs that finished.
#
# Each run's driver writes its summary (Vornel::RunSummary) into a folder of
# the batch's own: made by File::Temp with a random name and mode 0700, never
# a name that another user could guess and take first, and removed when the
# batch ends. The batch adds the design file's name and appends the summary
# to FILE as one line; a run that left no summary gets a line made here from
# its exit status. FILE is opened once, never through a symbolic link.
use strict;
use warnings;
use Errno ();
use Fcntl qw(O_WRONLY O_APPEND);
use File::Temp ();
use JSON::PP ();
use Vornel::Durable qw(create_new open_existing);

# Opens FILE empty for the lines: a regular file there is emptied, none there
# is made; a link, folder or pipe there is refused (a pipe without a reader
# would hold the batch up). Returns the object, or undef and the cause.
sub open_file {
    my ($class, $file) = @_;
    my $out = open_existing($file, O_WRONLY | O_APPEND);
    $out = create_new($file, 0666) if !$out && $!{ENOENT};
    if (!$out) {
        return (undef, 'is a symbolic link, which is not followed') if $!{ELOOP};
        my $cause = "$!";
        return (undef, 'is not a regular file') if lstat($file) && !-f _;
        return (undef, "cannot be written: $cause");
    }
    truncate($out, 0) or return (undef, "cannot be emptied: $!");
    my $folder = eval { File::Temp::tempdir('vornel-batch.XXXXXXXX', TMPDIR => 1, CLEANUP => 1) };
    return (undef, 'no private folder for the runs\' summaries: ' . ($@ =~ s/ at .* line \d+.*//sr))
        unless defined $folder;
    return bless { file => $file, out => $out, size => 0, folder => $folder }, $class;
}

# A new empty file in the private folder for one run's summary; its path.
sub run_summary_file {
    my ($self) = @_;
    my ($fh, $path) = File::Temp::tempfile('run.XXXXXXXX', DIR => $self->{folder}, UNLINK => 0);
    close($fh);
    return $path;
}

# The line of $design: the run's summary with the file's name added, or,
# when the run left none that reads as a JSON object, its status and why.
sub line_of {
    my ($design, $status, $run_summary) = @_;
    my $json = JSON::PP->new->canonical;
    my $data;
    if (open(my $in, '<', $run_summary)) {
        local $/;
        my $text = <$in>;
        $data = eval { $json->decode($text) } if defined $text && $text ne '';
        undef $data unless ref $data eq 'HASH';
    }
    $data //= {
        status => $status,
        completed => $status == 0 ? JSON::PP::true : JSON::PP::false,
        reason => $status == 0 ? undef
                               : "$design: the run ended with status $status and left no summary (see $design.log)",
    };
    $data->{file} = $design;
    return $json->encode($data) . "\n";
}

# Appends the line of $design, whose run ended with $status, and removes its
# summary file. Returns undef, or the cause when the line could not be
# written (FILE then ends after the last whole line).
sub append {
    my ($self, $design, $status, $run_summary) = @_;
    my $line = line_of($design, $status, $run_summary);
    unlink $run_summary;
    # A file-size limit fails the write instead of ending the batch.
    local $SIG{XFSZ} = 'IGNORE';
    for (my $at = 0; $at < length $line;) {
        my $written = syswrite($self->{out}, $line, length($line) - $at, $at);
        next if !defined $written && $!{EINTR};
        if (!$written) {
            my $cause = defined $written ? 'nothing was written' : "$!";
            truncate($self->{out}, $self->{size});
            return "cannot write the line of $design: $cause";
        }
        $at += $written;
    }
    $self->{size} += length $line;
    return undef;
}

# Closes FILE; undef, or the cause when that failed.
sub finish {
    my ($self) = @_;
    return close($self->{out}) ? undef : "cannot be closed: $!";
}

1;
