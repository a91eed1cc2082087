package Vornel::Durable;
# File-system steps that survive a power cut: whatever was on disk when the
# power went lets the next start finish or undo the step. A step is durable
# once the file is synced and so is the folder that names it.
use strict;
use warnings;
use Errno qw(EXDEV EINTR EOPNOTSUPP EINVAL ENOSYS EBADF);
use Fcntl qw(O_RDONLY O_WRONLY O_CREAT O_EXCL O_DIRECTORY O_NOFOLLOW O_NONBLOCK);
use File::Basename qw(dirname basename);
use File::Path qw(remove_tree);
use IO::Handle;
use Vornel::Syscall;
use Exporter qw(import);

our @EXPORT_OK = qw(sync_path sync_folder_of copy_file write_file_durably rename_durably
                    remove_durably remove_folder_durably create_new open_existing);

# Opens a new file $path for writing, made by this call (O_EXCL): a file or
# link of that name that is there already fails it (EEXIST), so nothing that
# another process put there is ever written through.
sub create_new {
    my ($path, $mode) = @_;
    sysopen(my $fh, $path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, $mode // 0600) or return undef;
    return $fh;
}

# Opens the existing regular file $path with $flags, never through a
# symbolic link at $path (ELOOP) nor blocking on a pipe planted there; undef
# with $! set when it cannot.
sub open_existing {
    my ($path, $flags) = @_;
    sysopen(my $fh, $path, $flags | O_NOFOLLOW | O_NONBLOCK) or return undef;
    if (!-f $fh) {
        close($fh);
        $! = EINVAL;
        return undef;
    }
    return $fh;
}

# fsync of a file or a folder; dies with the reason when it fails.
sub sync_path {
    my ($path) = @_;
    my $flags = -d $path ? O_RDONLY | O_DIRECTORY : O_RDONLY;
    sysopen(my $fh, $path, $flags) or die "cannot open $path to sync it: $!\n";
    $fh->sync or die "cannot sync $path: $!\n";
    close($fh);
}

sub sync_folder_of { sync_path(dirname($_[0])) }

# FICLONE: the copy shares the original's blocks until either is written.
use constant FICLONE => 0x40049409;

sub clone_into {
    my ($in, $out) = @_;
    return ioctl($out, FICLONE, fileno($in)) ? 1 : 0;
}

# copy_file_range(2): the kernel copies, without the data passing through us.
sub copy_range_into {
    my ($in, $out, $size) = @_;
    my $copy_file_range_call = Vornel::Syscall::number('copy_file_range');
    return 0 if $copy_file_range_call < 0;
    my $copied = 0;
    while ($copied < $size) {
        my $n = syscall($copy_file_range_call, fileno($in), 0, fileno($out), 0, $size - $copied, 0);
        if ($n < 0) {
            next if $! == EINTR;
            # Not on this file system or kernel: the caller copies by hand,
            # from the start again.
            return 0 if $copied == 0 && grep { $! == $_ } (EXDEV, EOPNOTSUPP, EINVAL, ENOSYS, EBADF);
            die "cannot copy: $!\n";
        }
        last if $n == 0;
        $copied += $n;
    }
    return 1;
}

sub read_write_into {
    my ($in, $out) = @_;
    sysseek($in, 0, 0) or die "cannot read: $!\n";
    sysseek($out, 0, 0);
    truncate($out, 0) or die "cannot write: $!\n";
    my $buffer;
    while (1) {
        my $got = sysread($in, $buffer, 1 << 20);
        die "cannot read: $!\n" unless defined $got;
        last if $got == 0;
        my $at = 0;
        while ($at < $got) {
            my $put = syswrite($out, $buffer, $got - $at, $at);
            die "cannot write: $!\n" unless defined $put;
            $at += $put;
        }
    }
}

# Copies $from to $to (made anew) with the original's permissions and
# modification time, and syncs the copy. A reflink clone where the file
# system can, copy_file_range otherwise, read and write as the last resort.
# A file-size limit makes writes fail instead of ending the process.
sub copy_file {
    my ($from, $to) = @_;
    local $SIG{XFSZ} = 'IGNORE';
    sysopen(my $in, $from, O_RDONLY) or die "cannot open $from: $!\n";
    my @info = stat($in) or die "cannot read $from: $!\n";
    unlink $to;
    my $out = create_new($to) or die "cannot create $to: $!\n";
    my $done = eval {
        clone_into($in, $out) || copy_range_into($in, $out, $info[7]) || read_write_into($in, $out);
        1;
    };
    die "cannot copy $from to $to: $@" unless $done;
    die "cannot copy $from to $to: the copy is shorter\n" unless -s $out == $info[7];
    $out->sync or die "cannot sync $to: $!\n";
    close($out) or die "cannot write $to: $!\n";
    chmod($info[2] & 07777, $to);
    chown($info[4], $info[5], $to) if $> == 0;
    utime($info[8], $info[9], $to);
    close($in);
}

# Writes $text to $path through a synced temporary file renamed over it. A
# part file left by a write cut short is replaced; a link or anything else
# but a regular file at its name is refused, never written through.
sub write_file_durably {
    my ($path, $text) = @_;
    local $SIG{XFSZ} = 'IGNORE';
    my $part = "$path.part";
    if (lstat($part)) {
        die "$part is " . (-l _ ? 'a symbolic link' : 'not a regular file')
            . ": the run does not write through it\n" unless -f _;
        unlink $part;
    }
    my $out = create_new($part) or die "cannot create $part: $!\n";
    binmode($out);
    print {$out} $text or die "cannot write $part: $!\n";
    $out->flush or die "cannot write $part: $!\n";
    $out->sync or die "cannot sync $part: $!\n";
    close($out) or die "cannot write $part: $!\n";
    rename($part, $path) or die "cannot rename $part to $path: $!\n";
    sync_folder_of($path);
}

# Puts $from in place of $to in one atomic step. Across file systems the
# copy first goes beside $to (synced) and is renamed from there; $from stays
# until then, so a repeat after a power cut finds it again.
sub rename_durably {
    my ($from, $to) = @_;
    if (!rename($from, $to)) {
        die "cannot put $from in place of $to: $!\n" unless $! == EXDEV;
        my $beside = dirname($to) . '/.' . basename($to) . '.vornel-restore';
        copy_file($from, $beside);
        rename($beside, $to) or die "cannot put $beside in place of $to: $!\n";
        sync_folder_of($to);
        unlink $from;
    }
    sync_folder_of($to);
    sync_folder_of($from) if dirname($from) ne dirname($to);
}

# Removes the files that exist among @paths and syncs their folders.
sub remove_durably {
    my @present = grep { -e $_ || -l $_ } @_;
    for my $path (@present) {
        unlink $path or die "cannot remove $path: $!\n";
    }
    my %folders = map { dirname($_) => 1 } @present;
    sync_path($_) for keys %folders;
}

sub remove_folder_durably {
    my ($folder) = @_;
    return unless -d $folder;
    remove_tree($folder, { error => \my $errors });
    die "cannot remove $folder\n" if -d $folder;
    sync_folder_of($folder);
}

1;
