package Vornel::SafetyCopies;
# The run state of one design file, kept in the folder FILE.dgn.vornel
# beside it, which makes every run all-or-nothing and the last one undoable:
#
#   lock       the run lock (Vornel::RunLock)
#   run/       copies of the design file (design.dgn) and of its database
#              (database.db, when it had one) taken before the run's first
#              change, complete and synced before the marker is written
#   running    marker: a run may have changed the files since run/ was made;
#              it names the files and the copies. While it exists, the
#              before-state is the one in run/
#   run/after  written when the run completed: fingerprints of the
#              after-state. Removing "running" is the commit; run/ then
#              becomes undo/
#   undo/      the copies from before the last completed run and its after
#   undoing    marker: an undo is putting undo/ back
#
# Every step is a synced write, rename or removal, and every restore step can
# be repeated: a copy still present is renamed over its file, one already
# renamed is skipped. So whatever a power cut leaves on disk, recover()
# finishes the step that was under way: a marker means put the copies back,
# run/ with its after means finish the commit, run/ without it is a copy
# that never counted. Only one level of undo is kept.
#
# The folder may sit in a folder that others can write, and the run may be
# root's, so nothing in it is taken on trust: the run makes it with mode
# 0700 and uses an existing one only when it is a directory (not a link)
# of the user who runs, writable by nobody else; every file in it is reached
# through the folder's descriptor, new files are made with O_EXCL and none
# is opened through a link; and a marker or after file that names another
# design file or database than the run's own is refused, not obeyed.
#
# A PostgreSQL database (Vornel::PgDatabase) has no copy. The marker of a
# run that writes rows says database_commit=journal: the host commits the
# run's transaction when the joiner completes, and just before, records the
# transaction's id in run/database.commit. That commit is the run's commit
# point: from it on, the design file must be kept, never put back, so a
# marker found with a record of a committed transaction means a commit to
# finish, and any other marker a run to put back (its transaction was never
# committed, and the server rolled it back). Such a run cannot be undone.
# Runs of earlier versions waited in a prepared transaction instead, named
# in the marker (database_transaction), which a restore rolls back and the
# commit commits between writing run/after and removing the marker.
use strict;
use warnings;
use Errno qw(EEXIST ENOENT ELOOP ENOTDIR);
use Fcntl qw(O_RDONLY O_DIRECTORY O_NOFOLLOW F_GETFD F_SETFD FD_CLOEXEC);
use POSIX qw(strftime);
use Vornel::Durable qw(sync_path sync_folder_of copy_file write_file_durably rename_durably
                       remove_durably remove_folder_durably open_existing);
use Vornel::Fingerprint qw(design_fingerprint database_fingerprint);
use Vornel::SqliteFile qw(sqlite_source backup_database);
use Vornel::PgDatabase qw(is_postgres_name finish_prepared_transaction is_transaction_of transaction_status);

my @DATABASE_COMPANIONS = ('-wal', '-shm', '-journal');

# $design: the design file's real path; $database: the run's database (its
# real path, or a PostgreSQL URI). A marker may name these two and nothing
# else.
sub new {
    my ($class, $design, $database) = @_;
    return bless { design => $design, database => $database, folder => "$design.vornel" }, $class;
}

sub folder { $_[0]{folder} }

# Every file of the folder is reached through the descriptor of the folder
# that open_folder checked, as openat(2) would: a folder renamed away and
# replaced (by a link, say) after the check is never entered by name.
sub path {
    my ($self, $name) = @_;
    die "the folder of run state is not open\n" unless defined $self->{fd};
    return "/proc/self/fd/$self->{fd}/$name";
}

# $text with the descriptor's paths given the folder's own name again.
sub shown {
    my ($self, $text) = @_;
    return $text unless defined $self->{fd};
    $text =~ s{/proc/self/fd/$self->{fd}\b}{$self->{folder}}g;
    return $text;
}

# Makes the folder (mode 0700) or opens the one there, and keeps its
# descriptor, open to the tools the run starts (dgnhost writes "hosts"
# through it). A folder is used only when it is a real directory, not a
# link, owned by the user who runs, and writable by nobody else: otherwise
# anyone could plant state in it that the run would obey.
sub open_folder {
    my ($self) = @_;
    my $folder = $self->{folder};
    $self->close_folder;
    my $made = mkdir($folder, 0700);
    die "cannot create $folder: $!\n" unless $made || $! == EEXIST;
    my $dir;
    if (!sysopen($dir, $folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW)) {
        my $error = $!;
        die "$folder is not a directory"
            . (-l $folder ? ' but a symbolic link' : '')
            . ": the run keeps its state only in a folder of its own; remove it\n"
            if $error == ELOOP || $error == ENOTDIR;
        die "cannot open $folder: $error\n";
    }
    my ($mode, $owner) = (stat($dir))[2, 4];
    if ($owner != $>) {
        my $name = getpwuid($owner) // "uid $owner";
        die "$folder belongs to $name, not to the user who runs (" . (getpwuid($>) // "uid $>")
            . "): the run does not use run state that someone else could have written\n";
    }
    if ($mode & 022) {
        die sprintf("%s can be written by %s (mode %04o): the run does not use run state that "
                    . "someone else could have written; chmod go-w it after a look inside\n",
                    $folder, ($mode & 020 ? 'its group' : 'others'), $mode & 07777);
    }
    my $flags = fcntl($dir, F_GETFD, 0);
    fcntl($dir, F_SETFD, $flags & ~FD_CLOEXEC) if defined $flags;
    $self->{dir} = $dir;
    $self->{fd} = fileno($dir);
    die "cannot reach $folder through /proc/self/fd: the run needs /proc\n" unless -d $self->path('.');
    sync_folder_of($folder) if $made;
}

sub close_folder {
    my ($self) = @_;
    close($self->{dir}) if $self->{dir};
    delete @$self{qw(dir fd)};
}

# Whether the folder's own name still leads to the folder that is open: not
# once another run took it away.
sub folder_still_named {
    my ($self) = @_;
    my @open = stat($self->{dir}) or return 0;
    my @named = lstat($self->{folder}) or return 0;
    return $open[0] == $named[0] && $open[1] == $named[1];
}

# ---- facts: the marker and after files -------------------------------------

sub escape { (my $v = $_[0]) =~ s/([%\r\n])/sprintf('%%%02X', ord $1)/ge; $v }
sub unescape { (my $v = $_[0]) =~ s/%([0-9A-Fa-f]{2})/chr hex $1/ge; $v }

sub write_facts {
    my ($path, $facts) = @_;
    write_file_durably($path, join('', map { "$_=" . escape($facts->{$_}) . "\n" } sort keys %$facts));
}

# Whether a marker or after file is there (a link counts: it is refused
# when read, not taken for no marker).
sub present { my ($self, $name) = @_; my $p = $self->path($name); return -e $p || -l $p }

# The facts in the folder's file $name; undef when there is none. A file
# that is no regular file of the folder's own, or that names another design
# file or database than this run's, is refused: the run obeys no state it
# did not write.
sub facts {
    my ($self, $name, $unchecked) = @_;
    my $path = $self->path($name);
    my $in = open_existing($path, O_RDONLY);
    if (!$in) {
        return undef if $! == ENOENT;
        die $self->shown("cannot read $path: "
                         . ($! == ELOOP ? 'it is a symbolic link, which the run never follows'
                                        : "$!") . "; nothing was restored or removed\n");
    }
    binmode($in);
    my %facts;
    while (my $line = <$in>) {
        $facts{$1} = unescape($2) if $line =~ /^(\w+)=(.*)$/;
    }
    close($in);
    $self->check_facts(\%facts, $path) unless $unchecked;
    return \%facts;
}

sub check_facts {
    my ($self, $facts, $path) = @_;
    $path = $self->shown($path);
    my @foreign;
    push @foreign, 'the design file ' . ($facts->{design} // '(none)')
        unless ($facts->{design} // '') eq $self->{design};
    my $database = $facts->{database} // '';
    push @foreign, "the database $database" unless $database eq '' || $database eq ($self->{database} // '');
    my $transaction = $facts->{database_transaction} // '';
    push @foreign, "the prepared transaction $transaction"
        unless $transaction eq '' || is_transaction_of($transaction, $self->{design});
    return unless @foreign;
    my $hint = $database ne '' && $database ne ($self->{database} // '') && $facts->{design} eq $self->{design}
        ? "; if that run used that database, name it with -DB $database" : '';
    die "$path names " . join(' and ', @foreign) . ", not this run's $self->{design} and "
        . ($self->{database} // '(no database)') . ": it is refused, nothing was restored or removed$hint\n";
}

# ---- copies -----------------------------------------------------------------

# Copies the design file and the database (when it exists) into run/ and
# syncs them; returns whether the database had a copy. Nothing here counts
# until mark_running().
sub make_copies {
    my ($self, $database) = @_;
    my $run = $self->path('run');
    remove_folder_durably($run);
    mkdir($run) or die "cannot create $run: $!\n";
    sync_folder_of($run);
    copy_file($self->{design}, "$run/design.dgn");
    my $has_database = !is_postgres_name($database) && -e $database;
    if ($has_database) {
        my $copy = "$run/database.db";
        if (!eval { backup_database($database, $copy); 1 }) {
            my $error = $@;
            # A file SQLite does not open as a database: its bytes are its
            # state, unless a log beside it holds more.
            die $error if -s "$database-wal";
            copy_file($database, $copy);
        }
        sync_path($copy);
    }
    sync_path($run);
    return $has_database;
}

# Copies that never counted: no marker was written for them.
sub drop_unmarked_copies {
    my ($self) = @_;
    my $run = $self->path('run');
    remove_folder_durably($run) if -d $run && !$self->running && !$self->present('run/after');
}

# The run's first change may follow: from here on a failure restores.
sub mark_running {
    my ($self, $facts) = @_;
    write_facts($self->path('running'), $facts);
}

sub running { $_[0]->present('running') }

# ---- restoring ----------------------------------------------------------------

sub on_postgres { ($_[0]->{database_kind} // '') eq 'postgresql' }

# Puts the copies in $copies back as the files that $facts names.
sub put_back {
    my ($copies, $facts) = @_;
    my $design_copy = "$copies/design.dgn";
    rename_durably($design_copy, $facts->{design}) if -e $design_copy;
    my $database = $facts->{database};
    return unless defined $database && $database ne '';
    if (on_postgres($facts)) {
        finish_prepared_transaction($database, $facts->{database_transaction}, 'ROLLBACK')
            if ($facts->{database_transaction} // '') ne '';
        return;
    }
    if (($facts->{database_copy} // '') eq 'yes') {
        my $copy = "$copies/database.db";
        if (-e $copy) {
            # The log and shared memory of the after-state would be read
            # into the copy.
            remove_durably(map { "$database$_" } @DATABASE_COMPANIONS);
            rename_durably($copy, $database);
        }
    } else {
        remove_durably($database, map { "$database$_" } @DATABASE_COMPANIONS);
    }
}

# Restores the before-state of the run in progress; returns its facts.
# Never for a run whose database changes were committed (commit_decided).
sub restore_run {
    my ($self) = @_;
    my $facts = $self->facts('running') or die "cannot read the run marker in $self->{folder}\n";
    die "the run's database changes were committed: its design file is kept, not put back\n"
        if $self->database_commit_state($facts) eq 'committed';
    put_back($self->path('run'), $facts);
    remove_durably($self->path('running'));
    remove_folder_durably($self->path('run'));
    return $facts;
}

# ---- committing -------------------------------------------------------------

sub sync_files {
    my ($facts) = @_;
    my @files = grep { -e $_ } ($facts->{design},
                                on_postgres($facts) ? () : map { "$facts->{database}$_" } ('', '-wal'));
    sync_path($_) for @files;
    my %folders = map { (my $f = $_) =~ s{/[^/]*$}{}; ($f eq '' ? '/' : $f) => 1 } @files;
    sync_path($_) for keys %folders;
}

# The completed run's files are made durable and its copies become the undo
# state, with the fingerprints of the after-state.
sub commit {
    my ($self) = @_;
    my $facts = $self->facts('running') or die "cannot read the run marker in $self->{folder}\n";
    sync_files($facts);
    $facts->{design_fingerprint} = design_fingerprint($facts->{design});
    $facts->{database_fingerprint} = on_postgres($facts) ? 'postgresql' : database_fingerprint(
        $facts->{database}, sqlite_source($facts->{database}, 'rw'));
    $facts->{ended} = strftime('%Y-%m-%d %H:%M:%S', localtime);
    write_facts($self->path('run') . '/after', $facts);
    $self->commit_database($facts);
    remove_durably($self->path('running'));
    $self->keep_run_as_undo;
}

# The database's part of the commit: a PostgreSQL run's prepared
# transaction is committed; one that is gone was committed already by a
# commit cut short (recover) - run/after is only written once the driver saw
# it prepared.
sub commit_database {
    my ($self, $facts) = @_;
    return unless on_postgres($facts) && ($facts->{database_transaction} // '') ne '';
    finish_prepared_transaction($facts->{database}, $facts->{database_transaction}, 'COMMIT');
}

# The name of the commit record in the run's folder, for the host.
sub commit_record { $_[0]->path('run') . '/database.commit' }

sub keeps_database_by_record { on_postgres($_[0]) && ($_[0]->{database_commit} // '') eq 'journal' }

# What became of the database changes of the run that $facts describe:
# 'committed' when its commit record names a transaction the server
# committed; 'nothing' when the record says the run changed no row; 'not
# kept' when there is no complete record (the host never reached its
# commit) or the server did not commit it; '' for a run without a record.
# Dies when the server cannot tell, so that nothing is decided on a guess.
sub database_commit_state {
    my ($self, $facts) = @_;
    return '' unless keeps_database_by_record($facts);
    my $path = $self->commit_record;
    my $in = open_existing($path, O_RDONLY);
    if (!$in) {
        return 'not kept' if $! == ENOENT;
        die $self->shown("cannot read $path: $!\n");
    }
    my $line = <$in> // '';
    close($in);
    # The host writes the record whole and synced before it commits: a
    # record cut short was never followed by a commit.
    return 'not kept' unless $line =~ /^transaction (none|\d+)\n\z/;
    return 'nothing' if $1 eq 'none';
    my $id = $1;
    my $status = eval { transaction_status($facts->{database}, $id) };
    die "cannot learn whether the run's database changes were committed: $@" unless defined $status;
    die "the run's database transaction $id is still in progress on the server\n" if $status eq 'in progress';
    return $status eq 'committed' ? 'committed' : 'not kept';
}

# A PostgreSQL run whose commit was decided and not finished: its database
# committed the run's changes (or, for a run of an earlier version, run/after
# was written), so its design file is to be kept, never put back, or it
# would lose changes that the database keeps.
sub commit_decided {
    my ($self) = @_;
    return 0 unless $self->running;
    return 1 if $self->database_commit_state($self->facts('running')) eq 'committed';
    my $after = $self->facts('run/after');
    return $after && on_postgres($after) ? 1 : 0;
}

# Finishes the commit that commit_decided found under way.
sub finish_decided_commit {
    my ($self) = @_;
    return $self->commit unless $self->present('run/after');
    $self->commit_database($self->facts('run/after'));
    remove_durably($self->path('running'));
    $self->keep_run_as_undo;
}

sub keep_run_as_undo {
    my ($self) = @_;
    my ($run, $undo, $old) = map { $self->path($_) } qw(run undo undo.old);
    remove_folder_durably($old);
    rename($undo, $old) or die "cannot rename $undo: $!\n" if -d $undo;
    rename($run, $undo) or die "cannot rename $run: $!\n";
    sync_path($self->path('.'));
    remove_folder_durably($old);
}

# ---- recovering ---------------------------------------------------------------

# Finishes whatever a run or an undo that ended early left under way. Call
# with the lock held. Returns a list of [what, facts] for each restore done:
# what is "run" (a run's before-state put back) or "undo" (an undo finished).
sub recover {
    my ($self) = @_;
    my @done;
    my ($run, $undo, $old) = map { $self->path($_) } qw(run undo undo.old);
    if (my $facts = $self->facts('undoing')) {
        put_back($undo, $facts);
        remove_durably($self->path('undoing'));
        remove_folder_durably($undo);
        push @done, ['undo', $facts];
    }
    if ($self->commit_decided) {
        $self->finish_decided_commit;
        push @done, ['commit', $self->facts('undo/after', 'unchecked')];
    } elsif ($self->running) {
        push @done, ['run', $self->restore_run];
    } elsif (-d $run) {
        if ($self->present('run/after')) {
            $self->keep_run_as_undo;
        } else {
            remove_folder_durably($run);
        }
    }
    if (-d $old) {
        if (-d $undo) {
            remove_folder_durably($old);
        } else {
            rename($old, $undo) or die "cannot rename $old: $!\n";
            sync_path($self->path('.'));
        }
    }
    return @done;
}

# ---- undoing ------------------------------------------------------------------

# The last completed run's facts, or undef when there is nothing to undo.
# Check them (check_facts) before acting on them.
sub last_run {
    my ($self) = @_;
    return $self->facts('undo/after', 'unchecked');
}

# What changed since the last run ended: a list of the files whose
# fingerprints differ from those of its after-state.
sub changed_since {
    my ($self, $facts) = @_;
    my @changed;
    push @changed, $facts->{design}
        if design_fingerprint($facts->{design}) ne ($facts->{design_fingerprint} // '');
    my $database = $facts->{database};
    push @changed, $database
        if !on_postgres($facts) && database_fingerprint($database, sqlite_source($database, 'rw'))
           ne ($facts->{database_fingerprint} // '');
    return @changed;
}

# Puts back the state before the last completed run. Check changed_since()
# first.
sub undo {
    my ($self, $facts) = @_;
    my $marker = $self->path('undoing');
    write_facts($marker, $facts);
    put_back($self->path('undo'), $facts);
    remove_durably($marker);
    remove_folder_durably($self->path('undo'));
}

# A run without copies cannot be undone, and after it neither can the one
# before.
sub forget_undo {
    my ($self) = @_;
    remove_folder_durably($self->path('undo'));
}

# Takes the folder away when it holds nothing but the lock file, which goes
# first, with the lock still held: a run that opened the old file sees that it
# was replaced (RunLock::try_take).
sub remove_if_unused {
    my ($self) = @_;
    opendir(my $dir, $self->path('.')) or return;
    my @entries = grep { $_ ne '.' && $_ ne '..' } readdir($dir);
    closedir($dir);
    return unless @entries == 1 && $entries[0] eq 'lock';
    unlink($self->path('lock'));
    # By name, so only while the name still leads to the folder checked.
    rmdir($self->{folder}) if $self->folder_still_named;
}

1;
